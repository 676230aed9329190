#!/usr/bin/env bash
# While the saver runs, the X server's own screen saver does not blank it, past the server's
# timeout; once the saver has ended, however it ended, the server's saver comes on again after
# the next idle period.
source "$(dirname "$0")/lib.sh"
: "${SERVER_SAVER_STATE:?SERVER_SAVER_STATE must name the server_saver_state test program}"
start_display 1024x768

# Waits for the server's saver to be $1 (on, off, disabled).
wait_server_saver() {
  local expected=$1 state= end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    state=$("$SERVER_SAVER_STATE")
    [ "$state" = "$expected" ] && return 0
    sleep 0.1
  done
  fail "the X server's saver is $state after $E2E_PATIENCE s, not $expected"
}

# Sleeps until $2 seconds after the moment $1 (seconds, as date +%s.%N prints them).
sleep_until() {
  sleep "$(awk -v from="$1" -v after="$2" -v now="$(date +%s.%N)" \
    'BEGIN { l = from + after - now; printf "%.3f\n", (l > 0 ? l : 0) }')"
}

# Starts the saver with the server's saver off, then gives the server a 3-second timeout: without
# the suspension its saver would come on 3 seconds later, or at once after a long start. Sets
# TIMED_FROM.
start_saver_with_timeout() {
  xset s off
  # Input ends a server saver still on from the last case.
  xdotool mousemove 100 100
  wait_server_saver disabled
  start_kivsaver /s
  wait_window kiv >/dev/null
  xset s 3 0
  TIMED_FROM=$(date +%s.%N)
}

start_saver_with_timeout
sleep_until "$TIMED_FROM" 5
[ "$("$SERVER_SAVER_STATE")" = off ] || fail "the server's saver came on over the saver"
# The saver, not a blank screen, shows from then on; a busy machine may take longer to draw.
end=$((SECONDS + E2E_PATIENCE))
while colours=$(screen_colours) && ((colours < 50 && SECONDS < end)); do sleep 0.25; done
[ "$colours" -ge 50 ] || fail "$colours colours on the screen 5 s after the timeout was set"
sleep_until "$TIMED_FROM" 6
xdotool key a
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "a key did not end the saver"
wait_server_saver on

# However the saver ends, the server's saver is back. A kill is seen by no handler: the server
# lifts the suspension of a connection that closes.
for ending in mouse SIGTERM SIGKILL; do
  start_saver_with_timeout
  sleep_until "$TIMED_FROM" 4
  [ "$("$SERVER_SAVER_STATE")" = off ] || fail "$ending: the server's saver came on over the saver"
  case $ending in
    mouse) xdotool mousemove 300 300 ;;
    *) kill -s "$ending" "$KIV_PID" ;;
  esac
  [ "$(wait_exit "$KIV_PID")" != running ] || fail "$ending did not end the saver"
  wait_server_saver on
done
echo "PASS: $colours colours at 5 s"
