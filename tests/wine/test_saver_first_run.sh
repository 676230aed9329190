#!/usr/bin/env bash
# "/s" covers the screen with many colours on black, writes the seven defaults on its first run,
# and a key ends it with status 0.
source "$(dirname "$0")/wine_lib.sh"
start_display 1024x768

start_kivsaver /s
window=$(wait_window kiv 30)
colours=$(wait_colours 50)
wait_background "first run" "#000000"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1024,768" ] || fail "the window is at $X,$Y, $WIDTH x $HEIGHT"

expected="BStep=17
DrawMode=1
GStep=13
Init=Initialized
LineWidth=10
MoveOn=1
RStep=11"
[ "$(stored_settings)" = "$expected" ] || fail "first run stored: $(stored_settings)"

xdotool mousemove --window "$window" 512 384 key F10
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "a key did not end the saver with status 0"
echo "ok: $colours colours"
