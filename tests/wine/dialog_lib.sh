# shellcheck shell=bash
# Shared set-up for the Windows tests of the settings dialog: the Wine set-up, plus dialog_probe
# to read the dialog from outside and xdotool to use it as a person would. Source it, then call
# start_desktop.
source "$(dirname "${BASH_SOURCE[0]}")/wine_lib.sh"
: "${DIALOG_PROBE:?DIALOG_PROBE must name dialog_probe.exe}"
# One Wine server and one set of Wine's services for the whole test, which starts many short
# Wine programs one after another; wine_cleanup ends it.
"$WINESERVER" -p

TITLE='ﾊﾟﾐﾛの設定'
# Control ids from the program's resources, for the tests that source this file.
# shellcheck disable=SC2034
readonly ID_OK=1 ID_CANCEL=2 ID_NORMAL_DRAW=104 ID_ABNORMAL_DRAW=105

# Runs dialog_probe in the test's prefix, with its status. Wine ends the lines with \r\n.
probe() {
  "$KIV_WINE" "$DIALOG_PROBE" "$@" | tr -d '\r'
}

# Starts the display with a window manager, as Windows always has one. Without it Wine would
# also wait two seconds for every closing window to be withdrawn, which only a manager does.
start_desktop() {
  start_display 1024x768
  start_window_manager
}

# Starts kivsaver with these arguments and waits for its dialog; sets dialog to the window's id
# and gives it the keyboard.
open_dialog() {
  start_kivsaver "$@"
  dialog=$(wait_window "$TITLE" 30)
  activate_dialog
}

# Gives the dialog the keyboard.
activate_dialog() {
  xdotool windowactivate --sync "$dialog"
  wait_focus "activated"
}

# Waits until the dialog's width field takes the keys: Wine follows the X server's
# focus in its own time, and drops the keys that come before.
wait_focus() {
  local end=$((SECONDS + E2E_PATIENCE))
  until probe state | grep -qx focused=1; do
    ((SECONDS < end)) || fail "$1: the dialog's width field does not have the keyboard"
    sleep 0.2
  done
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
  status=$(wait_exit "$KIV_PID")
  [ "$status" = 0 ] || fail "$label: ended with '$status'; stderr: $(cat "$E2E_TMP/stderr")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$label: wrote to stderr: $(cat "$E2E_TMP/stderr")"
}

# Replaces whatever is stored by these Key=Value pairs as REG_SZ texts; with none, deletes the
# settings key. One run of regedit does it all, as every start of Wine costs a good part of a
# second.
reset_settings() {
  local pair file="$E2E_TMP/reset.reg"
  {
    printf 'Windows Registry Editor Version 5.00\n\n[-%s]\n' "$SETTINGS_KEY"
    [ "$#" = 0 ] || printf '[%s]\n' "$SETTINGS_KEY"
    for pair in "$@"; do printf '"%s"="%s"\n' "${pair%%=*}" "${pair#*=}"; done
  } | iconv -f UTF-8 -t UTF-16 >"$file"
  "$WINE" regedit /S "$(winepath_of "$file")"
}

# Fails unless the stored settings are exactly these Key=Value pairs (none: nothing stored).
expect_settings() {
  local label=$1 expected stored
  shift
  expected=$([ "$#" = 0 ] || printf '%s\n' "$@" | sort)
  # With nothing stored, reg ends with an error, which here only means no settings.
  stored=$(stored_settings || true)
  [ "$stored" = "$expected" ] || fail "$label: stored '$stored', not '$expected'"
}
