#!/usr/bin/env bash
# When the dialog cannot be shown, "kivsaver /c" ends with status 1 and one line on stderr saying
# why, and leaves the settings file as it was: a settings file that cannot be parsed, no DISPLAY,
# and a DISPLAY that names no server.
source "$(dirname "$0")/lib.sh"
start_display

# Runs kivsaver /c with the given environment changes (env arguments); sets STATUS and ERRORS.
# A dialog that opened by mistake is ended by the timeout, which gives status 124.
run_settings() {
  STATUS=0
  timeout 10 env "$@" "$KIVSAVER" /c >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" || STATUS=$?
  ERRORS=$(<"$E2E_TMP/stderr")
}

# The one line on stderr must start with the program's name and contain this text.
expect_one_line() {
  local what=$1 wanted=$2
  [ "$STATUS" = 1 ] || fail "$what: status '$STATUS', stderr: $ERRORS"
  [ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] || fail "$what: not one line on stderr: $ERRORS"
  [[ $ERRORS == "kivsaver: "*"$wanted"* ]] || fail "$what: the line does not name '$wanted': $ERRORS"
}

mkdir -p "$(dirname "$SETTINGS")"
printf '[Setting]\nLineWidth=10\ngarbage without equals\nDrawMode=1\n' >"$SETTINGS"
cp "$SETTINGS" "$E2E_TMP/before"
run_settings
expect_one_line "unparsable settings" "$SETTINGS"
cmp -s "$E2E_TMP/before" "$SETTINGS" || fail "the unparsable settings file changed: $(cat "$SETTINGS")"
rm "$SETTINGS"

run_settings -u DISPLAY -u WAYLAND_DISPLAY
expect_one_line "no DISPLAY" "DISPLAY"

run_settings -u WAYLAND_DISPLAY DISPLAY=:4242
expect_one_line "a display without a server" ":4242"
[ ! -e "$SETTINGS" ] || fail "a dialog that could not start wrote settings: $(cat "$SETTINGS")"
echo "ok: three failures reported"
