#!/usr/bin/env bash
# The first pointer position the saver sees, where the pointer is when the saver appears, is
# kept for good. The saver ends, with status 0, at the first later position whose x and y both
# differ from it. Along its row or column, on the spot, and with buttons, it runs on.
source "$(dirname "$0")/lib.sh"
start_compositor
start_keyboard
start_pointer

start_saver() {
  start_kivsaver /s
  wait_saver_shown HEADLESS-1
  let_saver_handle_input
  expect_running "it started"
}

# Sends the pointer command $@ and checks that the saver runs on.
keeps_running() {
  pointer_command "$@"
  let_saver_handle_input
  expect_running "'$*'"
}

# Sends the pointer command $@ and checks that the saver ends silently with status 0.
ends_it() {
  pointer_command "$@"
  expect_exit "'$*'"
  [ ! -s "$E2E_TMP/stderr" ] || fail "'$*': printed $(cat "$E2E_TMP/stderr")"
  wait_wallpaper HEADLESS-1
}

# However the compositor announces the pointer under the new surfaces, motion on the spot changes
# nothing. Against the latest position (100,250) the move to (300,200) changes both coordinates:
# only the first may count.
pointer_command abs 100 200 1024 768
start_saver
keeps_running rel 0 0
keeps_running abs 100 200 1024 768
keeps_running click
keeps_running abs 100 250 1024 768
keeps_running abs 300 200 1024 768
keeps_running abs 100 700 1024 768
ends_it abs 300 250 1024 768
echo "ok: from (100,200) the saver ended at (300,250) only"

# One move in both axes from where the pointer was ends it. Where the compositor tells the new
# surfaces of the pointer only once it moves, the saver learns its first position from that
# move, which therefore cannot end it: the next one does.
pointer_command abs 500 400 1024 768
start_saver
if ! pointer_entered_on_map; then
  keeps_running rel 10 10
  echo "ok: $COMPOSITOR does not show the resting pointer to the saver: its first move runs on"
fi
ends_it rel 10 10
echo "ok: one move in both axes from where the pointer was ends it"

# Positions are whole pixels, as on X11: a pointer that wanders within the pixel it was on, to
# (500.3,400.3) and then (500.6,400.6), has not moved; leaving it, to (501.1,401.1), ends it.
pointer_command abs 500 400 1024 768
start_saver
keeps_running rel 0.3 0.3
keeps_running rel 0.3 0.3
ends_it rel 0.5 0.5
echo "ok: moves within one pixel keep it running, the move out of it ends it"
