# --window-id draws in a window of the test's own and nowhere else, follows it when it grows,
# and ends with status 0 and no word on SIGTERM.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"

start_display 1024x768
xsetroot -solid "$ROOT_COLOUR"
start_host_window 100 80 400 300
start_kivsaver --window-id "$HOST_WINDOW_ID" --line-width 3

wait_colours 20 400x300+100+80 >/dev/null
for ((shot = 0; shot < 5; shot++)); do
  outside=$(colours_outside 400x300+100+80)
  [ "$outside" -eq 1 ] || fail "drawn outside the window: $outside colours there"
  sleep 0.2
done
# The root's own pixels were never touched: no colours beside the window.
[ "$(screen_colours 500x300+520+80)" -eq 1 ] || fail "colours to the right of the window"

# The window grows: the figures are set up for the new size and reach its new part.
xdotool windowsize "$HOST_WINDOW_ID" 800 600
wait_colours 20 300x200+600+450 >/dev/null
[ "$(colours_outside 800x600+100+80)" -eq 1 ] || fail "drawn outside the grown window"

kill -TERM "$KIV_PID"
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "SIGTERM did not end it with status 0"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr")"
echo "PASS"
