#!/usr/bin/env bash
# An X server that ends under the saver or under the settings dialog ends the program with
# status 1 and one line of its own naming the display, rather than Xlib's message or nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"

for mode in /s /c; do
  # A fresh display number each time; the last one's is no answer.
  rm -f "$E2E_TMP/display"
  start_display 640x480
  if [ "$mode" = /s ]; then
    start_kivsaver /s
    wait_window kiv >/dev/null
  else
    open_dialog /c
  fi
  kill "$XVFB_PID"
  status=$(wait_exit "$KIV_PID")
  [ "$status" = 1 ] || fail "$mode: ended with '$status', not 1: $(cat "$E2E_TMP/stderr")"
  expected="kivsaver: lost the connection to the X display \"$DISPLAY\"."
  [ "$(cat "$E2E_TMP/stderr")" = "$expected" ] ||
    fail "$mode: printed '$(cat "$E2E_TMP/stderr")', not '$expected'"
  echo "ok: $mode: $expected"
done
