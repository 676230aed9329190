#!/usr/bin/env bash
# Measures the hosted mode on a 1920x1080x24 Xvfb, against the saver itself:
#   1. figures per second of `kivsaver /s` and of `kivsaver --root`, round by round in turn, so
#      that both see the same load on the machine; counted by the preloaded segment counter;
#   2. with --delay 50000, the figure rate against the rate that the delay implies: one figure
#      drawn in the time the undelayed hosted run takes for one, then 50 ms of pause; and the
#      pause itself, from the end of one figure to the start of the next;
#   3. the time from the program's start to its first figure, and the peak resident memory of a
#      hosted process after it has drawn for a few seconds.
# KIV_BENCH_BUILD=DIR builds in DIR instead of the bench preset's own folder. About 2 minutes.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SIZE=1920x1080
ROUNDS=6          # saver and hosted rounds, taken in turn
SECONDS_EACH=3    # how long each round draws
DELAY_US=50000
STARTS=10         # runs timed from start to first figure
# The saver's first run stores pen 10, mode 1; the hosted runs are given the same, since the pen
# width sets the figures' radius steps and so how many segments a figure has.
PEN=(--line-width 10 --draw-mode 1)

WORK=$(mktemp -d)
XVFB_PID=
RUN_PID=
cleanup() {
  if [ -n "$RUN_PID" ]; then kill "$RUN_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "hosted.sh: $*" >&2
  exit 1
}

source "$ROOT/bench/measure_lib.sh"

BUILD=${KIV_BENCH_BUILD:-$ROOT/build/bench}
cd "$ROOT"
if ! { cmake --preset bench -B "$BUILD" && cmake --build "$BUILD" -j2; } >"$WORK/build.log" 2>&1
then
  cat "$WORK/build.log"
  fail "build failed"
fi
COUNTER=$(find "$BUILD" -name 'libkiv_bench_count_segments.so' -print -quit)
[ -n "$COUNTER" ] || fail "no segment counter under $BUILD"

start_xvfb "$SIZE"

# run_counted SECONDS ARGUMENTS...: runs kivsaver with fresh per-user folders and the counter for
# SECONDS, ends it with SIGTERM (hosted) or a key (/s); sets COUNTS and PEAK_KB. The start time
# is taken by the process itself just before it becomes kivsaver.
run_counted() {
  local seconds=$1 home
  shift
  home=$(mktemp -d "$WORK/user.XXXX")
  mkdir -p "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" LD_PRELOAD="$COUNTER" \
    KIV_BENCH_COUNT_FILE="$home/counts" python3 -c '
import os, sys, time
with open(sys.argv[1], "w") as f: f.write(str(time.monotonic_ns()))
os.execv(sys.argv[2], sys.argv[2:])' "$home/started" "$BUILD/kivsaver" "$@" \
    >"$home/out" 2>&1 &
  RUN_PID=$!
  sleep "$seconds"
  PEAK_KB=$(awk '/^VmHWM:/ { print $2 }' "/proc/$RUN_PID/status")
  if [ "$1" = /s ]; then xdotool key shift; else kill -TERM "$RUN_PID"; fi
  wait "$RUN_PID" || fail "kivsaver $* ended with status $?: $(cat "$home/out")"
  RUN_PID=
  [ ! -s "$home/out" ] || fail "kivsaver $* printed: $(cat "$home/out")"
  COUNTS="$(cat "$home/counts") started_ns=$(cat "$home/started")"
}

# figures_per_second: from COUNTS.
figures_per_second() {
  calc "$(value timed_figures "$COUNTS") * 1e9 / $(value timed_ns "$COUNTS")"
}

SAVER_FIGURES=0 SAVER_NS=0 HOSTED_FIGURES=0 HOSTED_NS=0
for ((round = 1; round <= ROUNDS; round++)); do
  run_counted "$SECONDS_EACH" /s
  SAVER_FIGURES=$((SAVER_FIGURES + $(value timed_figures "$COUNTS")))
  SAVER_NS=$((SAVER_NS + $(value timed_ns "$COUNTS")))
  run_counted "$SECONDS_EACH" --root "${PEN[@]}"
  HOSTED_FIGURES=$((HOSTED_FIGURES + $(value timed_figures "$COUNTS")))
  HOSTED_NS=$((HOSTED_NS + $(value timed_ns "$COUNTS")))
done
SAVER_RATE=$(calc "$SAVER_FIGURES * 1e9 / $SAVER_NS")
HOSTED_RATE=$(calc "$HOSTED_FIGURES * 1e9 / $HOSTED_NS")

run_counted 10 --root "${PEN[@]}" --delay "$DELAY_US"
DELAYED_RATE=$(figures_per_second)
IMPLIED_RATE=$(calc "1 / (1 / $HOSTED_RATE + $DELAY_US / 1e6)")
# The pause as the run itself took it, whatever the load did to the figures meanwhile.
PAUSE_MS=$(calc "$(value idle_ns "$COUNTS") / $(value timed_figures "$COUNTS") / 1e6")

WORST_START_MS=0 PEAK=0 STARTS_MS=()
for ((run = 1; run <= STARTS; run++)); do
  run_counted 3 --root "${PEN[@]}"
  STARTS_MS+=("$(calc "($(value first_clear_ns "$COUNTS") - $(value started_ns "$COUNTS")) / 1e6")")
  WORST_START_MS=$(larger "${STARTS_MS[-1]}" "$WORST_START_MS")
  PEAK=$(larger "$PEAK_KB" "$PEAK")
done
MEDIAN_START_MS=$(printf '%s\n' "${STARTS_MS[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')

printf '%-52s %10s\n' "kivsaver /s, figures per second ($SAVER_FIGURES)" "$SAVER_RATE"
printf '%-52s %10s   %s of /s\n' "kivsaver --root, figures per second ($HOSTED_FIGURES)" \
  "$HOSTED_RATE" "$(calc "$HOSTED_RATE / $SAVER_RATE")"
printf '%-52s %10s   implied %s, %s within 5 %%\n' "kivsaver --root --delay $DELAY_US" \
  "$DELAYED_RATE" "$IMPLIED_RATE" \
  "$(verdict "$DELAYED_RATE >= 0.95 * $IMPLIED_RATE && $DELAYED_RATE <= 1.05 * $IMPLIED_RATE")"
printf '%-52s %10s ms\n' "  of which the mean pause after a figure" "$PAUSE_MS"
printf '%-52s %10s ms  (worst %s ms of %d)\n' "start to first figure, median" "$MEDIAN_START_MS" \
  "$WORST_START_MS" "$STARTS"
printf '%-52s %10s KiB\n' "peak resident memory of --root, worst of $STARTS" "${PEAK%.*}"
