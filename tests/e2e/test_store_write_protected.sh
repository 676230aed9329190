#!/usr/bin/env bash
# Settings the user write-protected are never replaced. The saver's first run says so in one
# line and draws with what is stored; the dialog's OK says that they could not be saved and
# stays open. The file keeps its contents and its permissions.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display 640x480

# No first-run mark, so the saver would write its defaults; mode 2 draws on white.
store_settings '[Setting]\nLineWidth=3\nDrawMode=2\n'
chmod 444 "$SETTINGS"
settings_state >"$E2E_TMP/state.before"
expect_protected() {
  [ "$(settings_state)" = "$(cat "$E2E_TMP/state.before")" ] ||
    fail "$1: the settings changed: $(settings_state)"
  [ "$(ls -A "$(dirname "$SETTINGS")")" = settings.ini ] ||
    fail "$1: beside the settings: $(ls -A "$(dirname "$SETTINGS")")"
}

start_kivsaver /s
wait_window kiv >/dev/null
wait_background "saver" "#FFFFFF"
xdotool key a
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "saver: did not end with status 0 on a key"
expected="kivsaver: cannot write the settings file $SETTINGS: it is write-protected (mode 0444)"
[ "$(cat "$E2E_TMP/stderr")" = "$expected" ] ||
  fail "saver: printed '$(cat "$E2E_TMP/stderr")', not '$expected'"
expect_protected saver
echo "ok: the saver said so in one line and drew with what is stored"

open_dialog /c
xdotool key Return
message=$(wait_message_box)
kill -0 "$KIV_PID" 2>/dev/null || fail "dialog: the program ended under the message box"
xdotool windowfocus --sync "$message"
xdotool key Return
xdotool windowfocus --sync "$dialog"
xdotool key Escape
expect_clean_exit "dialog"
expect_protected dialog
echo "ok: the dialog's OK showed a message and saved nothing"
