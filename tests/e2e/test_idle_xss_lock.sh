#!/usr/bin/env bash
# The README's xss-lock set-up: once the X server's idle timer (xset s N 0) runs out, xss-lock
# starts `kivsaver /s`, whose figures show over the server's blanking until a key ends it, and
# it does so again after the next idle period; nothing is left once xss-lock ends. xss-lock
# needs logind: a stand-in answers on a private system bus.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"
: "${SERVER_SAVER_STATE:?SERVER_SAVER_STATE must name the server_saver_state test program}"
start_display 1024x768

# Waits up to $2 seconds for a line matching $1 in the file $3.
wait_line() {
  local pattern=$1 file=$2 end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    grep -qE "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no line '$pattern' in $file: $(cat "$file")"
}

# The README's command finds kivsaver on the PATH.
mkdir "$E2E_TMP/bin"
ln -s "$KIVSAVER" "$E2E_TMP/bin/kivsaver"

dbus-daemon --session --nofork --address="unix:path=$E2E_TMP/system_bus" --print-address=1 \
  >"$E2E_TMP/bus.address" 2>"$E2E_TMP/bus.log" &
E2E_CHILDREN+=($!)
wait_line '^unix:' "$E2E_TMP/bus.address"
export DBUS_SYSTEM_BUS_ADDRESS
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$E2E_TMP/bus.address")
# Debian's python3, whose modules python3-dbus and python3-gi are.
/usr/bin/python3 "$(dirname "$0")/stand_in_logind.py" >"$E2E_TMP/logind.log" 2>&1 &
E2E_CHILDREN+=($!)
wait_line '^ready$' "$E2E_TMP/logind.log"

xset s 3 0
PATH="$E2E_TMP/bin:$PATH" xss-lock -- kivsaver /s >"$E2E_TMP/xss-lock.log" 2>&1 &
XSS_LOCK_PID=$!
E2E_CHILDREN+=("$XSS_LOCK_PID")
wait_line '^GetSession' "$E2E_TMP/logind.log"

saver=
for round in first second; do
  # The last round's saver may linger for a moment as a child not yet reaped.
  last=$saver
  saver=
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    saver=$(pgrep -P "$XSS_LOCK_PID" -x kivsaver | grep -vx "${last:-none}" || true)
    [ -n "$saver" ] && break
    sleep 0.1
  done
  [ -n "$saver" ] || fail "$round idle period: xss-lock started no saver: $(cat "$E2E_TMP/xss-lock.log")"
  [ "$("$SERVER_SAVER_STATE")" = on ] || fail "$round idle period: the server's saver is not on"
  wait_colours 50 >/dev/null
  xdotool key a
  wait_gone "$saver"
done

kill "$XSS_LOCK_PID"
wait "$XSS_LOCK_PID" || true
[ -z "$(hosted_pids)" ] || fail "kivsaver still runs after xss-lock ended: $(hosted_pids)"
[ ! -s "$E2E_TMP/xss-lock.log" ] || fail "xss-lock said: $(cat "$E2E_TMP/xss-lock.log")"
echo "PASS"
