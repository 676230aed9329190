#!/usr/bin/env bash
# Builds the benchmarks and measures the saver:
#   1. the cost of a figure's segment against the floor of its sines and cosines (kiv_bench_figure);
#   2. on a 1920x1080x24 Xvfb, the unchanged saver's segments per second, counted by a preloaded
#      library, against kiv_bench_replay drawing the same figures from kivsaver-trace, round by
#      round so that both see the same load on the machine;
#   3. the worst time from a key press to the saver's end over 20 runs, at 1920x1080 and again on
#      the larger screens of LARGE_SIZES, where a figure, and so the wait for its end, is longer.
# KIV_BENCH_BUILD=DIR builds in DIR instead of the bench preset's own folder. About 6 minutes.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SIZE=1920x1080
PEN=10
ROUNDS=10               # saver and replay rounds, taken in turn
SAVER_SECONDS=2         # how long the saver draws in each round
LATENCY_RUNS=20
LARGE_SIZES=(3840x2160 7680x4320)

WORK=$(mktemp -d)
XVFB_PID=
SAVER_PID=
cleanup() {
  if [ -n "$SAVER_PID" ]; then kill "$SAVER_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

source "$ROOT/bench/measure_lib.sh"

build() {
  cd "$ROOT"
  if [ -n "${KIV_BENCH_BUILD:-}" ]; then
    BUILD=$KIV_BENCH_BUILD
    if ! { cmake --preset bench -B "$BUILD" && cmake --build "$BUILD" -j2; } >"$WORK/build.log" 2>&1
    then
      cat "$WORK/build.log"
      fail "build failed"
    fi
  else
    BUILD=$ROOT/build/bench
    if ! { cmake --preset bench && cmake --build --preset bench; } >"$WORK/build.log" 2>&1; then
      cat "$WORK/build.log"
      fail "build failed"
    fi
  fi
  COUNTER=$(find "$BUILD" -name 'libkiv_bench_count_segments.so' -print -quit)
  FIXED_SEED=$(find "$BUILD" -name 'libkiv_bench_fixed_seed.so' -print -quit)
  if [ -z "$COUNTER" ] || [ -z "$FIXED_SEED" ]; then fail "no preload libraries under $BUILD"; fi
}

# csv_field ROW COLUMN: a column of one row of the benchmark's CSV output, by the header's name.
csv_field() {
  awk -F, -v row="\"$1\"" -v column="$2" '
    NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); index_of[$i] = i } next }
    $1 == row { print $(index_of[column]) }' "$WORK/figure.csv"
}

run_figure_benchmark() {
  if ! "$BUILD/kiv_bench_figure" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv >"$WORK/figure.csv" 2>"$WORK/figure.err"; then
    cat "$WORK/figure.err"
    fail "kiv_bench_figure failed"
  fi
  if grep -q ',true,' "$WORK/figure.csv"; then
    cat "$WORK/figure.csv"
    fail "kiv_bench_figure reported an error"
  fi
  local figure_rate floor_rate
  figure_rate=$(csv_field BM_DrawFigure_median items_per_second)
  floor_rate=$(csv_field BM_TrigFloor_median items_per_second)
  if [ -z "$figure_rate" ] || [ -z "$floor_rate" ]; then
    cat "$WORK/figure.csv"
    fail "kiv_bench_figure reported no medians"
  fi
  FIGURE_NS=$(calc "1e9 / $figure_rate")
  FLOOR_NS=$(calc "1e9 / $floor_rate")
  FLOOR_RATIO=$(calc "$floor_rate / $figure_rate")
  ALLOCATIONS=$(csv_field BM_DrawFigure_median allocations_per_figure)
  FREES=$(csv_field BM_DrawFigure_median frees_per_figure)
}

# start_saver [ENV=VALUE...]: runs `kivsaver /s` with fresh per-user folders; sets SAVER_PID once
# its window is up.
start_saver() {
  local home i
  home=$(mktemp -d "$WORK/user.XXXX")
  mkdir -p "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  env XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" "$@" \
    "$BUILD/kivsaver" /s >"$home/out" 2>&1 &
  SAVER_PID=$!
  for ((i = 0; i < 100; i++)); do
    xdotool search --onlyvisible --name '^kiv$' >/dev/null 2>&1 && return 0
    kill -0 "$SAVER_PID" 2>/dev/null || fail "kivsaver ended at start: $(cat "$home/out")"
    sleep 0.1
  done
  fail "kivsaver showed no window"
}

# Sends a key and waits for the saver to end; fails when it does not end within 10 s.
stop_saver() {
  local i
  xdotool key shift
  for ((i = 0; i < 200; i++)); do
    if ! kill -0 "$SAVER_PID" 2>/dev/null; then
      wait "$SAVER_PID" || fail "kivsaver ended with status $?"
      SAVER_PID=
      return 0
    fi
    sleep 0.05
  done
  fail "kivsaver did not end on a key"
}

# Saver and replay in turn. In round R the saver runs with its seed pinned to R, so the replay of
# kivsaver-trace --seed R draws exactly the figures the saver drew; the segment counts must agree.
# The rates are totals over all rounds.
run_drawing_rounds() {
  local round counts replay figures segments
  SAVER_SEGMENTS=0 SAVER_NS=0 SAVER_FIGURES=0 SAVER_IDLE_NS=0
  REPLAY_SECONDS=0 REPLAY_LONGEST_MS=0
  ROUND_RATIOS=
  for ((round = 1; round <= ROUNDS; round++)); do
    start_saver LD_PRELOAD="$COUNTER $FIXED_SEED" KIV_BENCH_SEED="$round" \
      KIV_BENCH_COUNT_FILE="$WORK/counts"
    sleep "$SAVER_SECONDS"
    stop_saver
    counts=$(cat "$WORK/counts")
    figures=$(value timed_figures "$counts")
    segments=$(value timed_segments "$counts")
    [ "$figures" -gt 0 ] || fail "the saver finished no figure in $SAVER_SECONDS s"
    SAVER_SEGMENTS=$((SAVER_SEGMENTS + segments))
    SAVER_FIGURES=$((SAVER_FIGURES + figures))
    SAVER_NS=$((SAVER_NS + $(value timed_ns "$counts")))
    SAVER_IDLE_NS=$((SAVER_IDLE_NS + $(value idle_ns "$counts")))

    "$BUILD/kivsaver-trace" --seed "$round" --figures "$figures" --size "$SIZE" \
      --pen "$PEN" >"$WORK/trace"
    replay=$("$BUILD/kiv_bench_replay" --pen "$PEN" "$WORK/trace")
    [ "$(value segments "$replay")" = "$segments" ] ||
      fail "round $round: the saver drew $segments segments, the trace $(value segments "$replay")"
    REPLAY_SECONDS=$(calc "$REPLAY_SECONDS + $(value seconds "$replay")")
    REPLAY_LONGEST_MS=$(larger "$REPLAY_LONGEST_MS" "$(value longest_figure_ms "$replay")")
    ROUND_RATIOS+=" $(calc "$(value seconds "$replay") * 1e9 / $(value timed_ns "$counts")")"
  done
  SAVER_RATE=$(calc "$SAVER_SEGMENTS * 1e9 / $SAVER_NS")
  SAVER_FIGURE_MS=$(calc "$SAVER_NS / 1e6 / $SAVER_FIGURES")
  SAVER_IDLE_MS=$(calc "$SAVER_IDLE_NS / 1e6 / $SAVER_FIGURES")
  SAVER_BUSY_RATE=$(calc "$SAVER_SEGMENTS * 1e9 / ($SAVER_NS - $SAVER_IDLE_NS)")
  REPLAY_RATE=$(calc "$SAVER_SEGMENTS / $REPLAY_SECONDS")
  DRAW_RATIO=$(calc "$SAVER_RATE / $REPLAY_RATE")
  MEDIAN_RATIO=$(tr ' ' '\n' <<<"${ROUND_RATIOS# }" | sort -n |
    awk '{ r[NR] = $1 } END { printf "%.3f", (r[int((NR + 1) / 2)] + r[int(NR / 2) + 1]) / 2 }')
}

# The worst exit latency on each of LARGE_SIZES, each on a display of its own; sets LARGE_LATENCY.
run_large_exit_latency() {
  local size
  LARGE_LATENCY=()
  for size in "${LARGE_SIZES[@]}"; do
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    start_xvfb "$size"
    run_exit_latency
    LARGE_LATENCY+=("$WORST_LATENCY_MS")
  done
}

build
echo "build: $BUILD"
run_figure_benchmark
start_xvfb "$SIZE"
run_drawing_rounds
run_exit_latency
SMALL_LATENCY_MS=$WORST_LATENCY_MS
run_large_exit_latency

printf '\n%-44s %14s  %s\n' "measure" "value" "goal"
printf '%-44s %11s ns\n' "DrawFigure per segment (1920x1080, pen 10)" "$FIGURE_NS"
printf '%-44s %11s ns\n' "floor: 5 sin/cos per segment" "$FLOOR_NS"
printf '%-44s %14s  <= 1.5 %s\n' "DrawFigure / floor" "$FLOOR_RATIO" "$(verdict "$FLOOR_RATIO <= 1.5")"
printf '%-44s %14s  0 %s\n' "allocations / frees per figure" "$ALLOCATIONS / $FREES" \
  "$(verdict "$ALLOCATIONS == 0 && $FREES == 0")"
printf '%-44s %10s seg/s\n' "kivsaver under Xvfb ($SAVER_FIGURES figures)" "$SAVER_RATE"
printf '%-44s %11s ms\n' "kivsaver mean figure" "$SAVER_FIGURE_MS"
printf '%-44s %11s ms\n' "  of which waiting for the next tick" "$SAVER_IDLE_MS"
printf '%-44s %10s seg/s\n' "kivsaver without that wait" "$SAVER_BUSY_RATE"
printf '%-44s %10s seg/s\n' "kiv_bench_replay, the same figures" "$REPLAY_RATE"
printf '%-44s %11s ms\n' "longest replayed figure" "$REPLAY_LONGEST_MS"
printf '%-44s %14s  >= 0.9 %s\n' "kivsaver / replay" "$DRAW_RATIO" "$(verdict "$DRAW_RATIO >= 0.9")"
printf '%-44s %14s\n' "  median of the rounds" "$MEDIAN_RATIO"
printf '  rounds: %s\n' "${ROUND_RATIOS# }"
printf '%-44s %11s ms  <= longest figure + xdotool %s\n' "worst exit latency of $LATENCY_RUNS" \
  "$SMALL_LATENCY_MS" "$(verdict "$SMALL_LATENCY_MS <= $REPLAY_LONGEST_MS + $XDOTOOL_MS")"
printf '%-44s %11s ms\n' "  xdotool alone, worst of 5" "$XDOTOOL_MS"
for i in "${!LARGE_SIZES[@]}"; do
  printf '%-44s %11s ms\n' "  at ${LARGE_SIZES[$i]}" "${LARGE_LATENCY[$i]}"
done
