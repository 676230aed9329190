#!/usr/bin/env bash
# When the compositor goes, ended or killed, the saver says so in one line and ends with status
# 1, and its lock goes with it: the next saver, on the next compositor, starts.
source "$(dirname "$0")/lib.sh"

for signal in TERM KILL; do
  start_compositor
  start_keyboard
  start_kivsaver /s
  wait_saver_shown HEADLESS-1
  kill -"$signal" "$COMPOSITOR_PID"
  # Reaped here, bash says nothing of the killed compositor.
  wait "$COMPOSITOR_PID" 2>/dev/null || true
  expect_exit "the compositor ended by SIG$signal" 1
  [ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] ||
    fail "SIG$signal: not one line on stderr: $(cat "$E2E_TMP/stderr")"
  [ ! -s "$E2E_TMP/stdout" ] || fail "SIG$signal: printed $(cat "$E2E_TMP/stdout")"
  echo "ok: the compositor ended by SIG$signal: $(cat "$E2E_TMP/stderr")"
done

start_compositor
start_keyboard
start_kivsaver /s
wait_saver_shown HEADLESS-1
press_key a
expect_exit "a key on the next compositor"
echo "ok: the lock went with the saver"
