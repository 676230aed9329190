#!/usr/bin/env bash
# The first pointer position the saver sees, where the pointer is when its window appears, is
# kept for good; it ends, with status 0, at the first later position whose x and y both differ
# from it. Along the first row or column it runs on.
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

xdotool mousemove 100 200
start_kivsaver /s
wait_window kiv >/dev/null
sleep 0.3
expect_running "it started with the pointer at (100,200)"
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

# With the pointer where the window appears taken as the first position, one move in both axes
# ends the saver.
xdotool mousemove 500 400
start_kivsaver /s
wait_window kiv >/dev/null
sleep 0.3
expect_running "it started with the pointer at (500,400)"
move_and_settle 510 410
status=$(wait_exit "$KIV_PID")
[ "$status" = 0 ] || fail "a move from (500,400) to (510,410) should end the saver, got $status"
echo "ok: one move in both axes from where the pointer was ends it"
