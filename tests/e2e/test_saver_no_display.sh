#!/usr/bin/env bash
# Without an X display to draw on, the saver says so in one line and ends with status 1, before
# it writes any settings; it does not hang, and it holds no lock afterwards.
source "$(dirname "$0")/lib.sh"

# How DISPLAY is set ("unset", or its text)|switch
cases=(
  'unset|/s'
  'unset|/S'
  '|/s'
  ':987|/s'
  ':987.0|/S'
  'localhost:987|/s'
)

for entry in "${cases[@]}"; do
  IFS='|' read -r display switch <<<"$entry"
  if [ "$display" = unset ]; then
    unset DISPLAY
  else
    export DISPLAY="$display"
  fi
  run_kivsaver "$switch"
  label="DISPLAY '$display', $switch"
  [ "$KIV_STATUS" = 1 ] || fail "$label: status $KIV_STATUS, not 1"
  [ ! -s "$E2E_TMP/stdout" ] || fail "$label: printed $(cat "$E2E_TMP/stdout")"
  lines=$(wc -l <"$E2E_TMP/stderr")
  [ "$lines" = 1 ] || fail "$label: $lines lines on stderr: $(cat "$E2E_TMP/stderr")"
  [ ! -e "$SETTINGS" ] || fail "$label: wrote settings without a window to show them"
  echo "ok: $label: $(cat "$E2E_TMP/stderr")"
done

# The refused starts left no lock behind: a saver on a real display runs.
start_display 640x480
start_kivsaver /s
wait_window kiv >/dev/null
xdotool key a
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "a saver after the refused starts did not run"
