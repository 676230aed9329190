#!/usr/bin/env bash
# Measures the saver started by an idle watch, on GNOME against sway, both headless at 1280x720,
# the saver's first-run settings (pen 10, mode 1), the frame probe preloaded:
#   1. from the idle watch's command starting kivsaver to the saver's first frame (a figure
#      committed to the compositor), and from the end of the idle delay to that first frame;
#   2. from a key to the saver gone, the desktop shown again.
# GNOME: GNOME Shell with the kivsaver extension, its delay 1 s, keys through Mutter's
# RemoteDesktop, the end seen by the extension's Ended signal. sway: swayidle's `timeout 1`, keys
# from wtype, the end seen by the process's going. Every start is timed in the process that
# becomes kivsaver, by a wrapper that writes CLOCK_MONOTONIC before it runs the program.
# Run as root (the compositors run as nobody) or as a user who may run them. KIV_BENCH_BUILD=DIR
# builds in DIR instead of the bench preset's own folder. About 3 minutes after the build.
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KIV_BENCH_BUILD:-$ROOT/build/bench}
RUNS=10

build_log=$(mktemp)
if ! { cmake --preset bench -S "$ROOT" -B "$BUILD" &&
  cmake --build "$BUILD" -j2 --target kivsaver kiv_bench_wayland_frame_probe kiv_gnome_extension
} >"$build_log" 2>&1; then
  cat "$build_log"
  echo "gnome.sh: build failed" >&2
  exit 1
fi
rm -f "$build_log"
PROBE=$(find "$BUILD" -name 'libkiv_bench_wayland_frame_probe.so' -print -quit)
[ -n "$PROBE" ] || { echo "gnome.sh: no frame probe under $BUILD" >&2; exit 1; }

export KIVSAVER=$BUILD/kivsaver
source "$ROOT/tests/wayland/lib.sh"
source "$ROOT/bench/measure_lib.sh"
OUTPUT_SIZE=1280x720
chmod 755 "$E2E_TMP"

# make_wrapper FOLDER: a `kivsaver` in FOLDER that writes started.PID (its start, CLOCK_MONOTONIC
# and CLOCK_REALTIME in ns)
# and has the probe write probe.PID, both in the folder named by FOLDER/bench-folder, which the
# caller writes; the same process then becomes the saver.
make_wrapper() {
  mkdir -p "$1"
  cat >"$1/kivsaver" <<EOF
#!/bin/sh
dir=\$(cat "\$(dirname "\$0")/bench-folder")
exec /usr/bin/python3 -c '
import os, sys, time
folder, probe, program = sys.argv[1:4]
with open(f"{folder}/started.{os.getpid()}", "w") as f:
    f.write(f"{time.monotonic_ns()} {time.time_ns()}\\n")
os.environ.update(LD_PRELOAD=probe, KIV_BENCH_PROBE_FILE=f"{folder}/probe.{os.getpid()}")
os.execv(program, [program] + sys.argv[4:])' "\$dir" "$PROBE" "$KIVSAVER" "\$@"
EOF
  chmod 755 "$1" "$1/kivsaver"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
worst() { printf '%s\n' "$@" | sort -g | tail -n 1; }

LOAD_BEFORE=$(cut -d ' ' -f 1-3 /proc/loadavg)

# GNOME.
make_wrapper "$E2E_TMP/gnome-wrapper"
gnome_lines=$("$ROOT/bench/gnome_idle.py" "$E2E_TMP/gnome-wrapper" \
  "$BUILD/gnome-extension/43/kivsaver@kivsaver" "$RUNS") ||
  fail "the GNOME runs failed: $gnome_lines"
GNOME_IDLE=() GNOME_FRAME=() GNOME_KEY=()
while read -r line; do
  GNOME_IDLE+=("$(value idle_to_start_ms "$line")")
  GNOME_FRAME+=("$(value start_to_frame_ms "$line")")
  GNOME_KEY+=("$(value key_to_end_ms "$line")")
done < <(grep '^idle_to_start_ms=' <<<"$gnome_lines")
[ "${#GNOME_KEY[@]}" = "$RUNS" ] || fail "GNOME: ${#GNOME_KEY[@]} runs, not $RUNS: $gnome_lines"

# sway, with swayidle as its idle watch.
make_wrapper "$E2E_TMP/sway-wrapper"
mkdir -m 777 "$E2E_TMP/sway-times"
echo "$E2E_TMP/sway-times" >"$E2E_TMP/sway-wrapper/bench-folder"
start_compositor
start_keyboard
swayidle timeout 1 "$E2E_TMP/sway-wrapper/kivsaver /s" >"$E2E_TMP/swayidle.log" 2>&1 &
E2E_CHILDREN+=("$!")
SWAY_IDLE=() SWAY_FRAME=() SWAY_KEY=()
# CLOCK_REALTIME now, in ns, as the wrapper writes it second: taken by the shell itself, at once.
now_ns() { echo "${EPOCHREALTIME/./}000"; }
press_key Shift_L
last_key=$(now_ns)
for ((run = 1; run <= RUNS; run++)); do
  pid=
  for ((i = 0; i < 600; i++)); do
    pid=$(find "$E2E_TMP/sway-times" -name 'started.*' -printf '%f\n' | sed 's/^started\.//' |
      head -n 1)
    [ -n "$pid" ] && break
    sleep 0.05
  done
  [ -n "$pid" ] || fail "swayidle did not start the saver: $(cat "$E2E_TMP/swayidle.log")"
  sleep 2
  key=$(now_ns)
  press_key Shift_L
  released=$(now_ns)
  while [ -e "/proc/$pid" ]; do sleep 0.001; done
  end=$(now_ns)
  read -r started started_real <"$E2E_TMP/sway-times/started.$pid"
  for ((i = 0; i < 100; i++)); do [ -s "$E2E_TMP/sway-times/probe.$pid" ] && break; sleep 0.05; done
  probe=$(head -n 1 "$E2E_TMP/sway-times/probe.$pid")
  SWAY_IDLE+=("$(calc "($started_real - $last_key) / 1e6 - 1000")")
  SWAY_FRAME+=("$(calc "($(value first_frame_ns "$probe") - $started) / 1e6")")
  SWAY_KEY+=("$(calc "($end - $key) / 1e6")")
  mv "$E2E_TMP/sway-times/started.$pid" "$E2E_TMP/sway-times/done.$pid"
  last_key=$released
done
kill "${E2E_CHILDREN[-1]}"
# wtype's own time for a key, with no saver to end: it makes a keyboard of its own each time, and
# that time is part of every key-to-gone on sway.
WTYPE=()
for ((run = 1; run <= 5; run++)); do
  key=$(now_ns)
  press_key Shift_L
  WTYPE+=("$(calc "($(now_ns) - $key) / 1e6")")
done

row() {
  local label=$1 name=$2
  local -n gnome=GNOME_$name sway=SWAY_$name
  printf '%-44s %9s ms (worst %9s)  %9s ms (worst %9s)\n' "$label" "$(median "${gnome[@]}")" \
    "$(worst "${gnome[@]}")" "$(median "${sway[@]}")" "$(worst "${sway[@]}")"
}
printf '%-44s %30s  %30s\n' "median of $RUNS runs" "GNOME" "sway"
echo "load average before and after: $LOAD_BEFORE, $(cut -d ' ' -f 1-3 /proc/loadavg)"
row "idle delay's end to the command's start" IDLE
row "command's start to the first frame" FRAME
row "key to the saver gone" KEY
printf '%-44s %30s  %9s ms\n' "  of which the key's own sending, median" "(a D-Bus call)" \
  "$(median "${WTYPE[@]}")"
