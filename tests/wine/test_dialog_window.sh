#!/usr/bin/env bash
# The dialog is owned by a window that is never shown, so it gets no taskbar button; while it is
# open, a second start of the program, for the dialog or for the saver, ends at once with status
# 0 without a window of its own, and the first dialog goes on working.
source "$(dirname "$0")/dialog_lib.sh"
start_desktop
reset_settings LineWidth=9 DrawMode=1 Init=Initialized

open_dialog /c
expect_state "owner" owned=1 owner_visible=0 app_window=0
[[ $(xprop -id "$dialog" _NET_WM_STATE) == *_NET_WM_STATE_SKIP_TASKBAR* ]] ||
  fail "the dialog asks for a taskbar entry: $(xprop -id "$dialog" _NET_WM_STATE)"

for argument in /c /s ''; do
  status=0
  timeout "$E2E_PATIENCE" "$KIV_WINE" "$KIVSAVER" ${argument:+"$argument"} >"$E2E_TMP/second.out" 2>&1 ||
    status=$?
  [ "$status" = 0 ] || fail "a second start with '$argument' ended with $status"
  [ ! -s "$E2E_TMP/second.out" ] ||
    fail "a second start with '$argument' printed: $(cat "$E2E_TMP/second.out")"
  windows=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -cvx "$dialog" || true)
  [ "$windows" = 0 ] || fail "a second start with '$argument' left $windows windows"
done

activate_dialog
type_width 33
xdotool key Return
expect_exit_0 "OK after the second starts"
expect_settings "after OK" LineWidth=33 DrawMode=1 Init=Initialized
echo "ok"
