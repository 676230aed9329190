#!/usr/bin/env bash
# Measures the saver on a Wayland compositor: headless sway (pixman renderer) with outputs of
# 1920x1080 at 60 Hz, the saver's settings pen 10, mode 1, the frame probe preloaded:
#   1. the time from the program's start to its first frame, with its parts, and its resident
#      memory after 3 s of drawing, without the shared-memory pixel buffers (RssAnon + RssFile)
#      and with them; beside it, in the same run, the X11 saver's start to its first figure on a
#      1920x1080 Xvfb, counted by the segment counter;
#   2. on one output, then on two, the figures per second of each surface against the output's
#      refresh rate, the CPU time per figure (all the saver's threads) against the time memset
#      takes to write a picture of that size once, and the compositor's CPU time per figure: at
#      1920x1080, then at 3840x2160; then the same on the Debian 13 root's sway 1.10, if the
#      root is there;
#   3. 100 outputs plugged in and unplugged again (a sway nested in the headless one, whose
#      outputs are windows there): the saver's resident memory, open descriptors and threads
#      before and after.
# Run as root (sway runs as nobody) or as a user who may run sway. KIV_BENCH_BUILD=DIR builds in
# DIR instead of the bench preset's own folder. About 8 minutes after the build.
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KIV_BENCH_BUILD:-$ROOT/build/bench}
STARTS=10        # runs timed from start to first frame
START_SECONDS=3  # how long each of them draws before its memory is read
RATE_SECONDS=10  # how long the rate runs draw
UNPLUGS=100      # outputs plugged in and unplugged again
WARM_UNPLUGS=10  # before the saver's figures are read, so that its pools have their size

build_log=$(mktemp)
if ! { cmake --preset bench -S "$ROOT" -B "$BUILD" &&
  cmake --build "$BUILD" -j2 --target kivsaver kiv_bench_wayland_frame_probe \
    kiv_bench_count_segments kiv_bench_raster; } >"$build_log" 2>&1
then
  cat "$build_log"
  echo "wayland.sh: build failed" >&2
  exit 1
fi
rm -f "$build_log"
PROBE=$(find "$BUILD" -name 'libkiv_bench_wayland_frame_probe.so' -print -quit)
COUNTER=$(find "$BUILD" -name 'libkiv_bench_count_segments.so' -print -quit)
if [ -z "$PROBE" ] || [ -z "$COUNTER" ]; then
  echo "wayland.sh: no frame probe or segment counter under $BUILD" >&2
  exit 1
fi

export KIVSAVER=$BUILD/kivsaver
source "$ROOT/tests/wayland/lib.sh"
source "$ROOT/bench/measure_lib.sh"
OUTPUT_SIZE=1920x1080@60Hz

start_compositor 'output HEADLESS-2 mode 1920x1080@60Hz position 1920 0'
start_keyboard
store_pen 10 1
REFRESH=$(swaymsg -r -t get_outputs |
  python3 -c 'import json, sys; print(json.load(sys.stdin)[0]["current_mode"]["refresh"] / 1000)')

# start_timed ENVIRONMENT...: starts `kivsaver /s` with these variables, taking the start time
# in the process that becomes kivsaver: STARTED_NS once it has ended.
start_timed() {
  rm -f "$E2E_TMP/started"
  KIV_COMMAND=(env "$@" python3 -c '
import os, sys, time
with open(sys.argv[1], "w") as f: f.write(str(time.monotonic_ns()))
os.execv(sys.argv[2], sys.argv[2:])' "$E2E_TMP/started" "$KIVSAVER")
  start_kivsaver /s
}

# run_probed SECONDS: runs `kivsaver /s` with the probe for SECONDS; ends it with a key. Sets
# PROBE_OUT (the probe's lines), STARTED_NS and MEMORY ("VmRSS RssAnon RssFile RssShmem", KiB,
# read before the key).
run_probed() {
  local seconds=$1 field
  rm -f "$E2E_TMP/probe"
  start_timed LD_PRELOAD="$PROBE" KIV_BENCH_PROBE_FILE="$E2E_TMP/probe"
  sleep "$seconds"
  MEMORY=
  for field in VmRSS RssAnon RssFile RssShmem; do
    MEMORY+="$(awk -v field="$field:" '$1 == field { print $2 }' "/proc/$KIV_PID/status") "
  done
  press_key a
  expect_exit "a key"
  [ ! -s "$E2E_TMP/stderr" ] || fail "kivsaver printed: $(cat "$E2E_TMP/stderr")"
  [ -s "$E2E_TMP/probe" ] || fail "the probe wrote nothing: did the saver end through exit()?"
  PROBE_OUT=$(cat "$E2E_TMP/probe")
  STARTED_NS=$(cat "$E2E_TMP/started")
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Milliseconds from the probe's time $1 (or STARTED_NS) to its time $2, in the line $3.
between() {
  local from=$STARTED_NS
  [ "$1" = started ] || from=$(value "$1" "$3")
  calc "($(value "$2" "$3") - $from) / 1e6"
}

STARTS_MS=() WORST_START_MS=0 WORST_BEYOND_KB=0 WORST_RSS_KB=0 WORST_SHMEM_KB=0 POOL_BYTES=0
CONNECT_MS=() SET_UP_MS=() CONFIGURE_MS=() FIRST_FIGURE_MS=() START_CPU_MS=()
for ((run = 1; run <= STARTS; run++)); do
  run_probed "$START_SECONDS"
  line=$(head -n 1 <<<"$PROBE_OUT")
  STARTS_MS+=("$(between started first_frame_ns "$line")")
  CONNECT_MS+=("$(between started first_request_ns "$line")")
  SET_UP_MS+=("$(between first_request_ns first_commit_ns "$line")")
  CONFIGURE_MS+=("$(between first_commit_ns first_ack_ns "$line")")
  FIRST_FIGURE_MS+=("$(between first_ack_ns first_frame_ns "$line")")
  START_CPU_MS+=("$(calc "$(value cpu_at_first_frame_ns "$line") / 1e6")")
  WORST_START_MS=$(larger "${STARTS_MS[-1]}" "$WORST_START_MS")
  read -r rss anon file shmem <<<"$MEMORY"
  WORST_BEYOND_KB=$(larger $((anon + file)) "$WORST_BEYOND_KB")
  WORST_RSS_KB=$(larger "$rss" "$WORST_RSS_KB")
  WORST_SHMEM_KB=$(larger "$shmem" "$WORST_SHMEM_KB")
  POOL_BYTES=$(value pool_bytes "$(head -n 1 <<<"$PROBE_OUT")")
done

# The X11 saver in the same run, on a display of the same size.
start_display 1920x1080
X11_MS=() WORST_X11_MS=0
for ((run = 1; run <= STARTS; run++)); do
  rm -f "$E2E_TMP/counts"
  start_timed LD_PRELOAD="$COUNTER" KIV_BENCH_COUNT_FILE="$E2E_TMP/counts" KIVSAVER_BACKEND=x11
  sleep "$START_SECONDS"
  xdotool key a
  expect_exit "a key on X11"
  STARTED_NS=$(cat "$E2E_TMP/started")
  X11_MS+=("$(between started first_clear_ns "$(cat "$E2E_TMP/counts")")")
  WORST_X11_MS=$(larger "${X11_MS[-1]}" "$WORST_X11_MS")
done

# The processor time memset takes to write a picture of 1920x1080 and of 3840x2160 pixels once,
# in ms: the floor for the clear that every figure begins with.
"$BUILD/kiv_bench_raster" --benchmark_filter='BM_Memset' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$E2E_TMP/memset.json" ||
  fail "kiv_bench_raster failed"
read -r MEMSET_1920_MS MEMSET_3840_MS < <(python3 -c '
import json, sys
runs = {r["run_name"]: r for r in json.load(open(sys.argv[1]))["benchmarks"]
        if r.get("aggregate_name") == "median"}
scale = {"us": 1e-3, "ms": 1.0, "ns": 1e-6}
print(*("%.3f" % (runs[f"BM_Memset/width:{w}"]["cpu_time"]
                  * scale[runs[f"BM_Memset/width:{w}"]["time_unit"]]) for w in (1920, 3840)))
' "$E2E_TMP/memset.json")

# The compositor's own process: COMPOSITOR_PID, or the sway that the Debian 13 root's launcher
# started below it.
compositor_process() {
  local pids=("$COMPOSITOR_PID") pid
  while ((${#pids[@]} > 0)); do
    pid=${pids[0]}
    pids=("${pids[@]:1}")
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = sway ] && echo "$pid" && return 0
    mapfile -t -O "${#pids[@]}" pids < <(pgrep -P "$pid")
  done
  fail "no sway runs below process $COMPOSITOR_PID"
}

# rates OUTPUTS MEMSET_MS: one run of RATE_SECONDS; prints the figures per second of each
# surface, from its first frame to its last, and the CPU time per figure over the whole run,
# also as a multiple of MEMSET_MS.
rates() {
  local line surfaces=() frames first_line per_figure compositor compositor_ms
  compositor=$(compositor_process)
  compositor_ms=$(cpu_ms "$compositor")
  run_probed "$RATE_SECONDS"
  compositor_ms=$(calc "$(cpu_ms "$compositor") - $compositor_ms")
  first_line=$(head -n 1 <<<"$PROBE_OUT")
  while read -r line; do
    surfaces+=("$(calc "($(value frames "$line") - 1) * 1e9 / ($(value last_ns "$line") - $(value first_ns "$line"))")")
  done < <(grep '^surface=' <<<"$PROBE_OUT")
  [ "${#surfaces[@]}" = "$1" ] || fail "${#surfaces[@]} surfaces drew, not $1"
  frames=$(value frames "$first_line")
  per_figure=$(calc "$(value cpu_ns "$first_line") / $frames / 1e6")
  printf '%-52s %s (goal 60: %s)\n' "$1 output(s): figures per second per surface" \
    "${surfaces[*]}" "$(verdict "$(printf '%s\n' "${surfaces[@]}" | sort -g | head -n 1) >= 59")"
  printf '%-52s %10s ms  (%s figures; %s x memset, %s ms)\n' "$1 output(s): CPU time per figure" \
    "$per_figure" "$frames" "$(calc "$per_figure / $2")" "$2"
  # The compositor composes every frame in software on the same cores: what it takes of them
  # bounds the rate as much as the saver's own time does.
  printf '%-52s %10s ms  (%s of a core)\n' "  the compositor's CPU time per figure" \
    "$(calc "$compositor_ms / $frames")" "$(calc "$compositor_ms / 1000 / $RATE_SECONDS")"
  printf '%-52s %s\n' "  load average during the run" "$(cut -d' ' -f1-3 /proc/loadavg)"
}

printf '%-52s %10s ms  (worst %s ms of %d; goal 50: %s)\n' "start to first frame, median" \
  "$(median "${STARTS_MS[@]}")" "$WORST_START_MS" "$STARTS" \
  "$(verdict "$(median "${STARTS_MS[@]}") <= 50")"
printf '%-52s %10s ms\n' "  start to first request (loading, connecting)" "$(median "${CONNECT_MS[@]}")"
printf '%-52s %10s ms\n' "  to the surfaces' first commit (globals, outputs)" \
  "$(median "${SET_UP_MS[@]}")"
printf '%-52s %10s ms\n' "  to the compositor's size acknowledged" "$(median "${CONFIGURE_MS[@]}")"
printf '%-52s %10s ms\n' "  to the first frame (buffers, first figure)" \
  "$(median "${FIRST_FIGURE_MS[@]}")"
printf '%-52s %10s ms\n' "  CPU time used by then" "$(median "${START_CPU_MS[@]}")"
printf '%-52s %10s ms  (worst %s ms)\n' "X11 /s on Xvfb, start to first figure, median" \
  "$(median "${X11_MS[@]}")" "$WORST_X11_MS"
printf '%-52s %10s KiB  (goal 6144: %s)\n' "resident beyond the pixel buffers, worst" \
  "${WORST_BEYOND_KB%.*}" "$(verdict "$WORST_BEYOND_KB <= 6144")"
printf '%-52s %10s KiB  (pixel buffers resident %s KiB, pools %s KiB)\n' \
  "resident in all, worst" "${WORST_RSS_KB%.*}" "${WORST_SHMEM_KB%.*}" $((POOL_BYTES / 1024))
printf '%-52s %10s Hz\n' "output refresh" "$REFRESH"
echo "1920x1080:"
rates 1 "$MEMSET_1920_MS"
add_output HEADLESS-2
rates 2 "$MEMSET_1920_MS"

stop_compositor
OUTPUT_SIZE=3840x2160@60Hz
start_compositor 'output HEADLESS-2 mode 3840x2160@60Hz position 3840 0'
start_keyboard
echo "3840x2160:"
rates 1 "$MEMSET_3840_MS"
add_output HEADLESS-2
rates 2 "$MEMSET_3840_MS"
stop_compositor

# Headless sway 1.7 starts a frame 16 ms (1000 / 60, in whole milliseconds) after it has finished
# composing the one before, so once composing takes longer than 0.7 ms its frames come less
# often than 60 a second, whatever the client: about 54 at 3840x2160. Headless sway 1.10 keeps
# time: the same rates on it, where the Debian 13 root is at hand.
if "$ROOT/scripts/setup-debian13-root.sh" --check >/dev/null 2>&1; then
  source "$ROOT/tests/debian13/lib.sh"
  debian13_require
  KIV_DEBIAN13=1
  for size in 1920x1080 3840x2160; do
    OUTPUT_SIZE=$size@60Hz
    start_compositor "output HEADLESS-2 mode $size@60Hz position ${size%x*} 0"
    start_keyboard
    memset_ms=$MEMSET_1920_MS
    [ "$size" = 3840x2160 ] && memset_ms=$MEMSET_3840_MS
    echo "$size, headless sway 1.10:"
    rates 1 "$memset_ms"
    add_output HEADLESS-2
    rates 2 "$memset_ms"
    stop_compositor
  done
  unset KIV_DEBIAN13
else
  echo "headless sway 1.10: not measured, no Debian 13 root (scripts/setup-debian13-root.sh)"
fi

# The saver's resident memory beyond the pixel buffers (RssAnon + RssFile, KiB), its pixel
# buffers (RssShmem, KiB: the outputs' sizes change as the nested sway's windows are tiled), its
# open descriptors and threads, on one line.
holdings() {
  awk '$1 == "RssAnon:" || $1 == "RssFile:" { own += $2 } $1 == "RssShmem:" { shared = $2 }
    $1 == "Threads:" { threads = $2 } END { printf "%d %d ", own, shared; print threads }' \
    "/proc/$KIV_PID/status" | { read -r own shared threads
    echo "$own $shared $(find "/proc/$KIV_PID/fd" -mindepth 1 | wc -l) $threads"; }
}

# unplug_outputs FIRST COUNT: plugs in COUNT outputs of the nested sway, from WL-FIRST on, and
# unplugs each once the saver shows on it.
unplug_outputs() {
  local output
  for ((output = $1; output < $1 + $2; output++)); do
    plug_output
    wait_nested_saver_shown "WL-$output"
    unplug_output "WL-$output"
  done
}

OUTPUT_SIZE=1024x768
start_compositor
start_nested_compositor
start_keyboard
KIV_COMMAND=("$KIVSAVER")
start_kivsaver /s
wait_nested_saver_shown WL-1
unplug_outputs 2 "$WARM_UNPLUGS"
read -r own_before shared_before fds_before threads_before <<<"$(holdings)"
unplug_outputs $((WARM_UNPLUGS + 2)) $((UNPLUGS / 2))
read -r own_half shared_half fds_half threads_half <<<"$(holdings)"
unplug_outputs $((WARM_UNPLUGS + 2 + UNPLUGS / 2)) $((UNPLUGS - UNPLUGS / 2))
read -r own_after shared_after fds_after threads_after <<<"$(holdings)"
press_key a
expect_exit "a key"
[ ! -s "$E2E_TMP/stderr" ] || fail "kivsaver printed: $(cat "$E2E_TMP/stderr")"
printf '%-52s %s\n' "$UNPLUGS unplugs, before, half-way and after:" ""
printf '%-52s %s, %s, %s KiB\n' "  resident beyond the pixel buffers" "$own_before" "$own_half" \
  "$own_after"
printf '%-52s %s, %s, %s KiB\n' "  pixel buffers resident" "$shared_before" "$shared_half" \
  "$shared_after"
printf '%-52s %s, %s, %s; %s, %s, %s\n' "  open descriptors; threads" "$fds_before" "$fds_half" \
  "$fds_after" "$threads_before" "$threads_half" "$threads_after"
