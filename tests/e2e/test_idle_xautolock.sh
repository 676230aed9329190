#!/usr/bin/env bash
# The README's xautolock set-up: when xautolock's time is up (here asked for at once with
# -locknow) it starts `kivsaver /s`, which draws until a key ends it; the next time it starts it
# again, and nothing is left once xautolock ends.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"
start_display 1024x768

# The README's command finds kivsaver on the PATH.
mkdir "$E2E_TMP/bin"
ln -s "$KIVSAVER" "$E2E_TMP/bin/kivsaver"
PATH="$E2E_TMP/bin:$PATH" xautolock -time 10 -locker 'kivsaver /s' >"$E2E_TMP/xautolock.log" 2>&1 &
XAUTOLOCK_PID=$!
E2E_CHILDREN+=("$XAUTOLOCK_PID")

for round in first second; do
  # xautolock takes the request only once it watches the display, and heeds it at its next tick.
  saver=
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    xautolock -locknow >/dev/null 2>&1 || true
    for ((j = 0; j < 10; j++)); do
      saver=$(hosted_pids)
      [ -n "$saver" ] && break 2
      sleep 0.1
    done
  done
  [ -n "$saver" ] || fail "$round time: xautolock started no saver: $(cat "$E2E_TMP/xautolock.log")"
  wait_colours 50 >/dev/null
  xdotool key a
  wait_gone "$saver"
done

kill "$XAUTOLOCK_PID"
wait "$XAUTOLOCK_PID" || true
[ -z "$(hosted_pids)" ] || fail "kivsaver still runs after xautolock ended: $(hosted_pids)"
echo "PASS"
