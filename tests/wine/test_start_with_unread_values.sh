#!/usr/bin/env bash
# Values under the settings key that the program never reads, whatever their kind, keep neither
# the saver nor the dialog from starting and stay as they were: another program's number "Foo"
# and the key's default value, a number too.
source "$(dirname "$0")/dialog_lib.sh"
# The window manager comes for the dialog: without it the saver has the keyboard.
start_display 1024x768

reset_settings LineWidth=3 DrawMode=2 Init=Initialized
"$WINE" reg add "$SETTINGS_KEY" /v Foo /t REG_DWORD /d 7 /f >/dev/null
"$WINE" reg add "$SETTINGS_KEY" /ve /t REG_DWORD /d 1 /f >/dev/null
everything() { "$WINE" reg query "$SETTINGS_KEY" | tr -d '\r' | sort; }
before=$(everything)
grep -q 'Foo *REG_DWORD' <<<"$before" || fail "no Foo was stored: $before"

start_kivsaver /s
window=$(wait_window kiv 30)
wait_background "saver" "#FFFFFF"
xdotool mousemove --window "$window" 512 384 key F10
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "the saver did not end with status 0 on a key"

start_window_manager

open_dialog /c
expect_state "dialog" "text=3" xor=1
xdotool key Escape
expect_exit_0 "dialog"
[ "$(everything)" = "$before" ] || fail "the key changed: $(everything)"
echo "ok: the saver and the dialog ran with unread numbers beside the settings"
