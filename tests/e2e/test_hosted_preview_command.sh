# XScreenSaver's settings preview starts the saver's own command with --window-id for its pane:
# `kivsaver --root --window-id ID`. kivsaver draws in that window and nowhere else, even when
# XSCREENSAVER_WINDOW names another window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"

start_display 1024x768
xsetroot -solid "$ROOT_COLOUR"

start_host_window 100 80 400 300
pane=$HOST_WINDOW_ID
start_kivsaver --root --window-id "$pane"
wait_colours 20 400x300+100+80 >/dev/null
[ "$(colours_outside 400x300+100+80)" -eq 1 ] || fail "drawn outside the preview's window"
kill -TERM "$KIV_PID"
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "SIGTERM did not end it with status 0"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr")"

# The host's own window, named in the environment, stays black: the command line's window wins.
start_host_window 550 80 400 300
XSCREENSAVER_WINDOW=$HOST_WINDOW_ID start_kivsaver -root -window-id "$pane" --line-width 3
wait_colours 20 400x300+100+80 >/dev/null
for ((shot = 0; shot < 5; shot++)); do
  [ "$(screen_colours 400x300+550+80)" -eq 1 ] || fail "drawn in XSCREENSAVER_WINDOW's window"
  [ "$(colours_outside 400x300+100+80)" -eq 2 ] || fail "drawn outside the preview's window"
  sleep 0.2
done
kill -TERM "$KIV_PID"
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "SIGTERM did not end it with status 0"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr")"
echo "PASS"
