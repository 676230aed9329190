# shellcheck shell=bash
# Shared set-up for the Windows tests of the settings dialog: the Wine set-up, plus dialog_probe
# to read the dialog from outside and xdotool to use it as a person would. Source it, then call
# start_display.
source "$(dirname "${BASH_SOURCE[0]}")/wine_lib.sh"
: "${DIALOG_PROBE:?DIALOG_PROBE must name dialog_probe.exe}"

TITLE='ﾊﾟﾐﾛの設定'
# Control ids from the program's resources.
ID_OK=1
ID_CANCEL=2
ID_NORMAL_DRAW=104
ID_ABNORMAL_DRAW=105

# Runs dialog_probe in the test's prefix, with its status. Wine ends the lines with \r\n.
probe() {
  "$WINE" "$DIALOG_PROBE" "$@" | tr -d '\r'
}

# Starts kivsaver with these arguments and waits for its dialog; sets dialog to the window's id.
# A Wine window gets no keyboard focus by itself, so the dialog is given it.
open_dialog() {
  start_kivsaver "$@"
  dialog=$(wait_window "$TITLE" 30)
  xdotool windowfocus --sync "$dialog"
}

# Fails unless the open dialog shows every one of these Key=value lines of "dialog_probe state".
expect_state() {
  local label=$1 shown line
  shift
  shown=$(probe state) || fail "$label: no settings dialog is open"
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$shown" || fail "$label: not '$line' in the dialog, which shows:
$shown"
  done
}

# Replaces the width text as a user does: selects it all, deletes it and types the new one. The
# width field must have the keyboard, as it has when the dialog opens.
type_width() {
  xdotool key --delay 30 End shift+Home BackSpace
  [ -z "$1" ] || xdotool type --delay 30 -- "$1"
}

# Clicks the middle of the control with this id.
click_control() {
  local point
  point=$(probe center "$1") || fail "the dialog has no control $1"
  # shellcheck disable=SC2086 # the point is two numbers
  xdotool mousemove $point click 1
}

# Fails unless kivsaver ends with status 0 and writes nothing to stderr.
expect_exit_0() {
  local label=$1 status
  status=$(wait_exit "$KIV_PID" 10)
  [ "$status" = 0 ] || fail "$label: ended with '$status'; stderr: $(cat "$E2E_TMP/stderr")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$label: wrote to stderr: $(cat "$E2E_TMP/stderr")"
}

# Deletes the settings key, then stores these Key=Value pairs, if any.
reset_settings() {
  "$WINE" reg delete "$SETTINGS_KEY" /f >/dev/null 2>&1 || true
  [ "$#" = 0 ] || store_settings "$@"
}

# Fails unless the stored settings are exactly these Key=Value pairs (none: nothing stored).
expect_settings() {
  local label=$1 expected
  shift
  expected=$([ "$#" = 0 ] || printf '%s\n' "$@" | sort)
  [ "$(stored_settings)" = "$expected" ] || fail "$label: stored '$(stored_settings)', not '$expected'"
}
