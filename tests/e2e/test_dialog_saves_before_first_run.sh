#!/usr/bin/env bash
# Settings chosen in the dialog before the saver ever ran survive its first run: OK stores the
# first run's defaults with the chosen width and mode, so the hosted mode draws with the choice
# and the first /s finds the store initialised and writes nothing over it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
source "$(dirname "$0")/host_lib.sh"
start_display

open_dialog /c
xdotool key ctrl+a
xdotool type --delay 30 -- 3
# Ｘｏｒ, where the layout puts it (per cent of the dialog's size).
click_at 70 57
xdotool key Return
expect_clean_exit "OK"

expected='[Setting]
LineWidth=3
RStep=11
GStep=13
BStep=17
MoveOn=1
DrawMode=2
Init=Initialized'
[ "$(cat "$SETTINGS")" = "$expected" ] || fail "OK stored: $(cat "$SETTINGS")"
cp "$SETTINGS" "$E2E_TMP/after-ok"

# The hosted mode takes the stored mode: white, where the first run's default would be black.
start_host_window 100 80 400 300
start_kivsaver --root --window-id "$HOST_WINDOW_ID"
wait_colours 10 400x300+100+80 >/dev/null
for ((shot = 0; shot < 10; shot++)); do
  colour=$(screen_top_colour 400x300+100+80)
  [ "$colour" = "#FFFFFF" ] && break
  sleep 0.3
done
[ "$colour" = "#FFFFFF" ] || fail "hosted: background $colour, not the chosen mode's white"
kill -TERM "$KIV_PID"
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "hosted: SIGTERM did not end it with status 0"
kill "$HOST_WINDOW_PID"

# The saver's first start keeps the choice, byte for byte.
expect_saver_background "/s" "#FFFFFF"
cmp -s "$E2E_TMP/after-ok" "$SETTINGS" || fail "/s changed the settings: $(cat "$SETTINGS")"
echo "PASS"
