#!/usr/bin/env bash
# Runs the Windows saver (the 64-bit kivsaver.scr) under Wine for MINUTES minutes (default 10) on
# a 1920x1080x24 Xvfb with pen 10, and fails when its GDI or USER objects, private bytes or working
# set grow: kiv_soak_probe.exe samples them every 5 s and judges them after a settling time of
# 60 s (a quarter of the run when that is shorter). At the end the saver must still be drawing
# and must end on a key.
#   bench/wine/soak.sh [MINUTES]
# KIV_BENCH_WINE_BUILD=DIR builds in DIR instead of /tmp/kiv-bench-wine.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap bench_cleanup EXIT

MINUTES=${1:-10}
INTERVAL=5
[[ "$MINUTES" =~ ^[0-9]+([.][0-9]+)?$ ]] || fail "usage: soak.sh [MINUTES]"
SECONDS_TO_RUN=$(awk -v m="$MINUTES" 'BEGIN { printf "%d", m * 60 }')
SETTLE=$(awk -v s="$SECONDS_TO_RUN" 'BEGIN { printf "%d", (s / 4 < 60) ? s / 4 : 60 }')
[ "$SECONDS_TO_RUN" -ge 60 ] || fail "a soak needs at least one minute"

# Whether two screenshots a second apart differ: a saver that ran out of GDI objects would stop
# changing the screen, whatever its counts said.
still_drawing() {
  import -window root "$WORK/before.png"
  sleep 1
  import -window root "$WORK/after.png"
  ! cmp -s <(convert "$WORK/before.png" rgb:-) <(convert "$WORK/after.png" rgb:-)
}

build
echo "build: $BUILD"
start_display
make_prefix
start_saver
echo "soak: $MINUTES min, a sample every $INTERVAL s, judged after the first $SETTLE s"
status=0
# The probe writes its lines with the carriage returns of Windows text mode; sed passes each line
# on as it comes.
"$WINE" "$HELPERS/kiv_soak_probe.exe" kiv "$SECONDS_TO_RUN" "$INTERVAL" "$SETTLE" |
  sed -u 's/\r$//' || status=$?
[ "$status" -le 1 ] || fail "the probe could not watch the saver (status $status)"
still_drawing || fail "the saver no longer changes the screen"
echo "the saver still draws"
stop_saver
echo "the saver ended on a key"
exit "$status"
