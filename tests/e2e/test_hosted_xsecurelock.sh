# xsecurelock runs kivsaver as its saver, with -root and the lock's window as a decimal
# XSCREENSAVER_WINDOW: kivsaver draws under the lock, and ends with it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"

start_display 1024x768
cd "$E2E_TMP"
XSECURELOCK_SAVER=$KIVSAVER xsecurelock >"$E2E_TMP/xsecurelock.log" 2>&1 &
lock_pid=$!
E2E_CHILDREN+=("$lock_pid")
pid=$(wait_hosted_count 1)
[ "$(tr '\0' ' ' <"/proc/$pid/cmdline")" = "$KIVSAVER -root " ] ||
  fail "started as $(tr '\0' ' ' <"/proc/$pid/cmdline")"
window=$(process_env "$pid" XSCREENSAVER_WINDOW)
[[ "$window" =~ ^[0-9]+$ ]] || fail "XSCREENSAVER_WINDOW=$window"
wait_colours 50 >/dev/null

kill -TERM "$lock_pid"
wait_gone "$pid"
lock_status=0
wait "$lock_pid" || lock_status=$?
# xsecurelock ends by the signal it was sent.
[ "$lock_status" = 143 ] || fail "xsecurelock ended with status $lock_status"
[ -z "$(find "$E2E_TMP" -maxdepth 1 -name 'core*')" ] || fail "a core dump"
[ -z "$(hosted_pids)" ] || fail "kivsaver still runs"
echo "PASS"
