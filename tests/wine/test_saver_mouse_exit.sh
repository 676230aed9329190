#!/usr/bin/env bash
# The first pointer position the saver sees never ends it; moves that keep to that position's
# column do not either; the first move off both its row and its column ends it with status 0.
# Mouse buttons alone do nothing. Which position Wine reports first, the one the window appears
# under or the nudge after it, depends on how busy the machine is, so every step keeps to the
# column both share; the row rule is the core's, tested on its own.
source "$(dirname "$0")/wine_lib.sh"
start_display 1024x768
store_settings Init=Initialized LineWidth=2 DrawMode=1

xdotool mousemove 100 200
start_kivsaver /s
window=$(wait_window kiv 30)
wait_colours 20 >/dev/null
xdotool mousemove 100 201
sleep 0.5
for step in "100 250" "click 1" "100 600"; do
  if [ "$step" = "click 1" ]; then xdotool click 1; else xdotool mousemove $step; fi
  [ "$(wait_exit "$KIV_PID" 1)" = running ] || fail "the saver ended at '$step'"
done
xdotool mousemove 300 250
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "a move in both axes did not end the saver"
echo "ok"
