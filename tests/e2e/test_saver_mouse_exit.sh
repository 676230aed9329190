#!/usr/bin/env bash
# The first pointer position the saver sees is kept for good; it ends, with status 0, at the first
# later position whose x and y both differ from it. Along the first row or column it runs on.
source "$(dirname "$0")/lib.sh"
start_display 1024x768

# Pointer events wait until the figure being drawn is done: give each one time to be handled.
move_and_settle() {
  xdotool mousemove "$1" "$2"
  sleep 0.5
}

expect_running() {
  kill -0 "$KIV_PID" 2>/dev/null || fail "the saver ended after $1 ($(wait_exit "$KIV_PID"))"
}

start_kivsaver /s
wait_window kiv >/dev/null
sleep 0.3

# The first position, far from where the pointer was: never an end by itself.
move_and_settle 100 200
expect_running "the first move to (100,200)"
# Along the first column, then along the first row. Against the latest position (100,250) the
# move to (300,200) changes both coordinates: only the first position may count.
move_and_settle 100 250
expect_running "(100,250), same x as the first position"
move_and_settle 300 200
expect_running "(300,200), same y as the first position"
move_and_settle 100 700
expect_running "(100,700), same x as the first position"
move_and_settle 300 250
status=$(wait_exit "$KIV_PID")
[ "$status" = 0 ] || fail "(300,250) should end the saver with status 0, got $status"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr")"
echo "ok: the saver ended at (300,250) only"
