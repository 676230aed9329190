#!/usr/bin/env bash
# Under a window manager, with another program's window focused, the saver still covers that
# window, lists nothing with the window manager and takes the keyboard: a key ends it.
source "$(dirname "$0")/lib.sh"
start_display 800x600
start_window_manager

xmessage -center 'another program' &
E2E_CHILDREN+=($!)
other=$(wait_window xmessage)
xdotool windowactivate --sync "$other"

start_kivsaver /s
saver=$(wait_window kiv)
colours=$(wait_colours 50)
# xwininfo lists the root's children from the top of the stack down.
top=$(xwininfo -root -children | awk '/^ +0x/ { print $1; exit }')
[ "$((top))" = "$saver" ] || fail "window $top, not the saver ($saver), is on top"
kill -0 "$KIV_PID" 2>/dev/null || fail "the saver ended on its own"
if wmctrl -l | grep -q ' kiv$'; then
  fail "the window manager lists the saver: $(wmctrl -l)"
fi

xdotool key a
status=$(wait_exit "$KIV_PID")
[ "$status" = 0 ] || fail "a key under a window manager gave status $status"
echo "ok: $colours colours over another program's window; a key ended it"
