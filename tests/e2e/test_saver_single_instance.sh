#!/usr/bin/env bash
# While a saver runs, a second start in any mode ends at once with status 0: no window, no output,
# the settings untouched, and the first saver runs on. Once the first has ended, a saver starts.
source "$(dirname "$0")/lib.sh"
start_display 640x480

start_kivsaver /s
first=$KIV_PID
wait_window kiv >/dev/null
# The first start wrote its defaults; nothing may write them again.
cp "$SETTINGS" "$E2E_TMP/settings.before"
watch_windows

# One case a line: the arguments of the second start ("-" for none at all).
for entry in /s /S /c /C - x; do
  args=("$entry")
  [ "$entry" = - ] && args=()
  run_kivsaver "${args[@]}"
  [ "$KIV_STATUS" = 0 ] || fail "second start '$entry': status $KIV_STATUS, not 0"
  [ ! -s "$E2E_TMP/stdout" ] || fail "second start '$entry' printed $(cat "$E2E_TMP/stdout")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "second start '$entry' printed $(cat "$E2E_TMP/stderr")"
  cmp -s "$SETTINGS" "$E2E_TMP/settings.before" || fail "second start '$entry' changed the settings"
  kill -0 "$first" 2>/dev/null || fail "the first saver ended beside a second start '$entry'"
done
created=$(window_events CreateNotify)
[ "$created" = 0 ] || fail "the second starts created $created windows"

xdotool key a
[ "$(wait_exit "$first")" = 0 ] || fail "the first saver did not end on a key"

# The lock goes with the first saver.
start_kivsaver /s
wait_window kiv >/dev/null
xdotool key a
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "a saver after the first did not end on a key"
echo "ok: second starts ended at once beside a running saver"
