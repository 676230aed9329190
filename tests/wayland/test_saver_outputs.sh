#!/usr/bin/env bash
# Every output gets a surface of its own, drawn and with the pointer hidden over it, outputs
# added while the saver runs included; an output that goes away leaves the others drawing. The
# pointer rule takes positions in the layout's coordinates, across outputs: the second output
# lies below the first, shifted 50 pixels to the right, so that a place on it can share the
# first position's x in the layout while differing in both of its own, and the reverse.
source "$(dirname "$0")/lib.sh"
start_compositor 'output HEADLESS-2 resolution 800x600 position 50 768' \
  'output HEADLESS-3 resolution 640x480 position 1024 0'
add_output HEADLESS-2
start_keyboard
start_pointer

# Fails unless two screenshots of output $1 taken one after the other differ.
expect_drawing() {
  screenshot "$1" "$E2E_TMP/first.png"
  screenshot "$1" "$E2E_TMP/second.png"
  cmp -s "$E2E_TMP/first.png" "$E2E_TMP/second.png" && fail "$1 stands still"
  return 0
}

# Sends the pointer to $1,$2 and checks that the saver runs on.
keeps_running() {
  pointer_to "$1" "$2"
  let_saver_handle_input
  expect_running "the pointer at ($1,$2)"
}

pointer_to 100 200
store_pen 3 1
start_kivsaver /s
wait_saver_shown HEADLESS-1
wait_saver_shown HEADLESS-2
expect_drawing HEADLESS-1
expect_drawing HEADLESS-2

# Onto the second output, in the first position's column of the layout: (50,300) of its own.
keeps_running 100 1068
# Held still, the saver shows the same frame: only a pointer could change the picture.
kill -STOP "$KIV_PID"
screenshot HEADLESS-2 "$E2E_TMP/before.png"
pointer_to 100 1300
screenshot HEADLESS-2 "$E2E_TMP/after.png"
kill -CONT "$KIV_PID"
cmp -s "$E2E_TMP/before.png" "$E2E_TMP/after.png" || fail "the pointer shows over the second output"
expect_running "the pointer at (100,1300)"
# Back in the first position's row.
keeps_running 500 200
echo "ok: two outputs drawn, the pointer hidden and followed across them"

# An output added while the saver runs.
create_output HEADLESS-3
wait_saver_shown HEADLESS-3
expect_drawing HEADLESS-3
echo "ok: an output added later is covered and drawn"

# An output that goes away.
disable_output HEADLESS-3
expect_running "an output went away"
expect_drawing HEADLESS-1
expect_drawing HEADLESS-2
echo "ok: the other outputs draw on after one went away"

# (100,968) of the layout is (50,200) of the second output: the first position's row there,
# but in the layout another row and column.
pointer_to 150 968
expect_exit "a move to (150,968), in the layout another row and column than (100,200)"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr")"
wait_wallpaper HEADLESS-1
wait_wallpaper HEADLESS-2
echo "ok: the pointer's positions are compared in the layout"
