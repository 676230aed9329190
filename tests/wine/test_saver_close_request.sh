#!/usr/bin/env bash
# A polite close request (taskkill without /f, as installers and tools send it) ends the saver
# and frees the single instance, so the next start runs.
source "$(dirname "$0")/wine_lib.sh"
start_display 1024x768
store_settings Init=Initialized LineWidth=3 DrawMode=1

start_kivsaver /s
wait_window kiv 30 >/dev/null
"$WINE" taskkill /im kivsaver.scr >/dev/null 2>&1 || true
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "the saver did not end on a close request"

start_kivsaver /s
wait_window kiv 30 >/dev/null
xdotool mousemove 512 384 key space
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "the next saver did not run and end on a key"
echo ok
