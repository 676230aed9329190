#!/usr/bin/env bash
# Settings chosen in the dialog before the saver ever ran survive its first run: OK stores the
# first run's defaults with the chosen width and mode in the registry, so the first /s finds the
# store initialised, draws in the chosen mode and writes nothing over the choice.
source "$(dirname "$0")/dialog_lib.sh"
start_desktop
reset_settings

open_dialog /c
type_width 3
click_control "$ID_ABNORMAL_DRAW"
xdotool key Return
expect_exit_0 "OK"
chosen=(LineWidth=3 DrawMode=2 RStep=11 GStep=13 BStep=17 MoveOn=1 Init=Initialized)
expect_settings "after OK" "${chosen[@]}"

start_kivsaver /s
window=$(wait_window kiv 30)
wait_background "/s" "#FFFFFF"
# The window manager may keep the keyboard elsewhere; the pointer ends the saver too once it moves
# in both axes from where the saver first saw it (three places, wherever it started).
xdotool mousemove --window "$window" 100 100 mousemove --window "$window" 600 500 \
  mousemove --window "$window" 200 300 key F10
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "the saver did not end with status 0"
expect_settings "after /s" "${chosen[@]}"
echo ok
