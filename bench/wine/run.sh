#!/usr/bin/env bash
# Measures the Windows saver (the 64-bit kivsaver.scr) under Wine on a 1920x1080x24 Xvfb with
# pen 10, copy pen on black:
#   1. its drawing rate: in each round the saver starts, kiv_bench_inject loads
#      kiv_bench_count_gdi.dll into it, it draws for a while and a key ends it; the DLL counts the
#      segments and figures between the first and the last clear it saw. The rates are totals over
#      the rounds; the segments per figure are checked against kivsaver-trace.exe's figures;
#   2. the worst time from a key press to the end of the saver's process over 20 runs.
# KIV_BENCH_WINE_BUILD=DIR builds in DIR instead of /tmp/kiv-bench-wine. About 3 minutes after
# the build.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$ROOT/bench/measure_lib.sh"
trap bench_cleanup EXIT

ROUNDS=8
SAVER_SECONDS=4       # how long the saver draws in each round, from the counter's arrival
TRACE_FIGURES=1000    # the figures of kivsaver-trace.exe that give the expected segments per figure
# The saver's mean and the trace's come from a few hundred random figures each, whose sizes
# spread widely: a counter that missed or doubled segments would be far outside this.
PER_FIGURE_TOLERANCE=0.15
LATENCY_RUNS=20

run_drawing_rounds() {
  local round counts figures count_file
  count_file=$WORK/counts
  SEGMENTS=0 FIGURES=0 TIMED_NS=0 IDLE_NS=0 LONGEST_MS=0 ROUND_RATES=
  for ((round = 1; round <= ROUNDS; round++)); do
    rm -f "$count_file"
    start_saver KIV_BENCH_COUNT_FILE="$(winepath_of "$WORK")\\counts"
    "$WINE" "$HELPERS/kiv_bench_inject.exe" kiv "$(winepath_of "$HELPERS/kiv_bench_count_gdi.dll")" ||
      fail "round $round: the counter could not be loaded into the saver"
    sleep "$SAVER_SECONDS"
    stop_saver
    [ -s "$count_file" ] || fail "round $round: the counter wrote nothing"
    counts=$(cat "$count_file")
    figures=$(value timed_figures "$counts")
    [ "$figures" -gt 0 ] || fail "round $round: the saver finished no figure: $counts"
    SEGMENTS=$((SEGMENTS + $(value timed_segments "$counts")))
    FIGURES=$((FIGURES + figures))
    TIMED_NS=$((TIMED_NS + $(value timed_ns "$counts")))
    IDLE_NS=$((IDLE_NS + $(value idle_ns "$counts")))
    LONGEST_MS=$(larger "$LONGEST_MS" "$(calc "$(value longest_figure_ns "$counts") / 1e6")")
    ROUND_RATES+=" $(calc "$(value timed_segments "$counts") * 1e9 / $(value timed_ns "$counts")")"
  done
  SAVER_RATE=$(calc "$SEGMENTS * 1e9 / $TIMED_NS")
  FIGURE_RATE=$(calc "$FIGURES * 1e9 / $TIMED_NS")
  FIGURE_MS=$(calc "$TIMED_NS / 1e6 / $FIGURES")
  IDLE_MS=$(calc "$IDLE_NS / 1e6 / $FIGURES")
  BUSY_RATE=$(calc "$SEGMENTS * 1e9 / ($TIMED_NS - $IDLE_NS)")
  SAVER_PER_FIGURE=$(calc "$SEGMENTS / $FIGURES")
}

# The segments per figure of the seeded renderer, from the same settings and screen size.
trace_segments_per_figure() {
  local segments
  segments=$("$WINE" "$TRACE" --size "$SIZE" --pen "$PEN" --seed 1 --figures "$TRACE_FIGURES" |
    grep -c '^line')
  TRACE_PER_FIGURE=$(calc "$segments / $TRACE_FIGURES")
  PER_FIGURE_RATIO=$(calc "$SAVER_PER_FIGURE / $TRACE_PER_FIGURE")
}

build
echo "build: $BUILD"
start_display
make_prefix
run_drawing_rounds
trace_segments_per_figure
run_exit_latency

printf '\n%-46s %14s  %s\n' "measure (Wine, 1920x1080, pen 10)" "value" "check"
printf '%-46s %10s seg/s\n' "kivsaver.scr ($FIGURES figures in $ROUNDS rounds)" "$SAVER_RATE"
printf '  rounds: %s\n' "${ROUND_RATES# }"
printf '%-46s %10s fig/s\n' "  figures per second" "$FIGURE_RATE"
printf '%-46s %11s ms\n' "  mean figure, clear to clear" "$FIGURE_MS"
printf '%-46s %11s ms\n' "  of which waiting for the next tick" "$IDLE_MS"
printf '%-46s %10s seg/s\n' "  without that wait" "$BUSY_RATE"
printf '%-46s %11s ms\n' "  longest figure, clear to flush" "$LONGEST_MS"
printf '%-46s %14s\n' "segments per figure, saver" "$SAVER_PER_FIGURE"
printf '%-46s %14s\n' "segments per figure, trace ($TRACE_FIGURES figures)" "$TRACE_PER_FIGURE"
printf '%-46s %14s  within %s %s\n' "  saver / trace" "$PER_FIGURE_RATIO" "$PER_FIGURE_TOLERANCE" \
  "$(verdict "$PER_FIGURE_RATIO >= 1 - $PER_FIGURE_TOLERANCE && $PER_FIGURE_RATIO <= 1 + $PER_FIGURE_TOLERANCE")"
printf '%-46s %11s ms\n' "worst exit latency of $LATENCY_RUNS" "$WORST_LATENCY_MS"
printf '%-46s %11s ms\n' "  xdotool alone, worst of 5" "$XDOTOOL_MS"
