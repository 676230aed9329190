#!/usr/bin/env bash
# The settings dialog is a module loaded when it opens. A copy of the program whose module is
# missing, is not a shared library, or lacks the dialog's entry ends "/c" with status 1 and one
# line naming the module, writes no settings, and still runs the saver.
source "$(dirname "$0")/lib.sh"
start_display

copy="$E2E_TMP/bin/kivsaver"
mkdir -p "$(dirname "$copy")"
cp "$KIVSAVER" "$copy"
module="$E2E_TMP/bin/kivsaver-dialog.so"
KIV_COMMAND=("$copy")

# Each case: what is put where the module is looked for first, and what the line must say.
expect_no_dialog() {
  local what=$1 wanted=$2
  run_kivsaver /c
  [ "$KIV_STATUS" = 1 ] || fail "$what: status $KIV_STATUS, stderr: $(cat "$E2E_TMP/stderr")"
  [ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] || fail "$what: not one line: $(cat "$E2E_TMP/stderr")"
  grep -qF "kivsaver: cannot show the settings dialog: " "$E2E_TMP/stderr" &&
    grep -qF "$wanted" "$E2E_TMP/stderr" || fail "$what: $(cat "$E2E_TMP/stderr")"
  [ ! -e "$SETTINGS" ] || fail "$what: settings written: $(cat "$SETTINGS")"
}

# Without a module beside it, the program looks in the installed place, which is not there.
expect_no_dialog "no module" "kivsaver/kivsaver-dialog.so"
echo "not a library" >"$module"
expect_no_dialog "a text file" "$module"
cp "$(ldd "$KIVSAVER" | awk '/libX11\.so/ { print $3 }')" "$module"
expect_no_dialog "a library without the entry" "kiv_run_settings_dialog"

# The saver does not need the module.
start_kivsaver /s
wait_window kiv >/dev/null
xdotool key a
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "the saver did not run without the module"
echo "ok: a missing or broken dialog module is one line and status 1"
