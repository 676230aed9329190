# A hosted saver ends with status 0 and no word when its window is destroyed or the X server goes
# away, and with one line and status 1 when its window id names no window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"

start_display 640x480
xsetroot -solid "$ROOT_COLOUR"

start_host_window 0 0 320 240
start_kivsaver --window-id "$HOST_WINDOW_ID" --delay 20000
wait_colours 10 320x240+0+0 >/dev/null
# Its owner ends, and the X server destroys the window between two of the saver's requests.
kill "$HOST_WINDOW_PID"
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "did not end with status 0 when its window went"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr") when its window went"

start_host_window 0 0 320 240
KIV_RUN_LIMIT=5
run_kivsaver --window-id "$((HOST_WINDOW_ID + 1000))"
[ "$KIV_STATUS" = 1 ] || fail "a window id of no window: status $KIV_STATUS"
[ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] || fail "not one line: $(cat "$E2E_TMP/stderr")"
grep -q "names no window" "$E2E_TMP/stderr" || fail "says $(cat "$E2E_TMP/stderr")"
[ "$(screen_colours)" -le 2 ] || fail "drew something with a bad window id"

run_kivsaver --window-id 400x300
[ "$KIV_STATUS" = 1 ] && grep -q '"400x300"' "$E2E_TMP/stderr" ||
  fail "a window id that is not a number: status $KIV_STATUS, $(cat "$E2E_TMP/stderr")"

# The X server ends under a running saver: the display is gone, and so is the saver, quietly.
start_kivsaver --root
wait_colours 10 >/dev/null
kill "$XVFB_PID"
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "did not end with status 0 when the X server went"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr") when the X server went"
echo "PASS"
