#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the Wayland saver as they end the X11 one, with the same status
# and no word; its surfaces go, and the lock with it, so that the next saver starts.
source "$(dirname "$0")/lib.sh"
start_compositor
start_keyboard
# The X11 saver's answer, on a display of its own.
start_display 640x480

# Started from a script, a program finds SIGINT ignored; a user's terminal leaves it in force.
x11_saver=(env --default-signal=INT -u WAYLAND_DISPLAY "$KIVSAVER")
wayland_saver=(env --default-signal=INT -u DISPLAY "$KIVSAVER")

for signal in TERM INT HUP; do
  KIV_COMMAND=("${x11_saver[@]}")
  start_kivsaver /s
  wait_window kiv >/dev/null
  kill -"$signal" "$KIV_PID"
  x11_status=$(wait_exit "$KIV_PID")
  [ "$x11_status" != running ] || fail "SIG$signal did not end the X11 saver"

  KIV_COMMAND=("${wayland_saver[@]}")
  start_kivsaver /s
  wait_saver_shown HEADLESS-1
  kill -"$signal" "$KIV_PID"
  expect_exit "SIG$signal" "$x11_status"
  [ ! -s "$E2E_TMP/stderr" ] || fail "SIG$signal: printed $(cat "$E2E_TMP/stderr")"
  wait_wallpaper HEADLESS-1
  echo "ok: SIG$signal ends it with status $x11_status, as on X11"
done

start_kivsaver /s
wait_saver_shown HEADLESS-1
press_key a
expect_exit "a key after the signals"
echo "ok: a saver starts after them"
