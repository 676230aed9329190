#!/usr/bin/env bash
# The saver covers the screen with many colours on black, writes the defaults on its first run,
# and any key ends it with status 0.
source "$(dirname "$0")/lib.sh"
start_display 1024x768

start_kivsaver /s
wait_window kiv >/dev/null
# A figure whose three colour steps all came out tiny keeps nearly one colour; the next ones
# do not.
colours=$(wait_colours 50)
corner=$(convert "$E2E_TMP/screen.png" -format '%[pixel:p{0,0}]' info:)

grep -qx 'Init=Initialized' "$SETTINGS" || fail "first run wrote no defaults: $(cat "$SETTINGS")"
for line in LineWidth=10 RStep=11 GStep=13 BStep=17 MoveOn=1 DrawMode=1; do
  grep -qx "$line" "$SETTINGS" || fail "missing $line"
done

xdotool key shift
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "a key did not end the saver with status 0"
echo "ok: $colours colours, corner $corner"
