#!/usr/bin/env bash
# swayidle, the idle daemon of sway, river and labwc, starts `kivsaver /s` after its timeout, as
# the README shows; a key ends the saver.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../e2e/host_lib.sh"
command -v swayidle >/dev/null || { echo "SKIP: swayidle is not installed" >&2; exit 77; }
start_compositor
start_keyboard
store_pen 3 1

printf -v command '%q /s 2>%q; echo $? >%q' "$KIVSAVER" "$E2E_TMP/stderr" "$E2E_TMP/status"
swayidle timeout 1 "$command" >"$E2E_TMP/swayidle.log" 2>&1 &
swayidle=$!
E2E_CHILDREN+=("$swayidle")
wait_saver_shown HEADLESS-1
pids=$(saver_pids)
[ "$(wc -w <<<"$pids")" = 1 ] || fail "not one saver: '$pids'"
E2E_CHILDREN+=("$pids")
# Without the daemon, nothing starts the saver again once the key has made the seat busy.
kill "$swayidle"
press_key a
wait_gone "$pids"
end=$((SECONDS + E2E_PATIENCE))
while ((SECONDS < end)); do
  [ -s "$E2E_TMP/status" ] && break
  sleep 0.1
done
[ "$(cat "$E2E_TMP/status")" = 0 ] || fail "the saver ended with status '$(cat "$E2E_TMP/status")'"
[ ! -s "$E2E_TMP/stderr" ] || fail "the saver printed $(cat "$E2E_TMP/stderr")"
wait_wallpaper HEADLESS-1
echo "ok: swayidle started the saver after a second"
