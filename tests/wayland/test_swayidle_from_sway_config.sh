#!/usr/bin/env bash
# The README's set-up for sway, run by sway's own `exec` command as a line of its config runs it:
# swayidle starts the saver once the seat is idle, and a locker after it, which the saver gives
# way to; no saver is left once the lock is on. Here with short timeouts, through swaymsg once
# sway has started, so that the test sees the desktop before the saver.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../e2e/host_lib.sh"
command -v swayidle >/dev/null || { echo "SKIP: swayidle is not installed" >&2; exit 77; }
command -v swaylock >/dev/null || { echo "SKIP: swaylock is not installed" >&2; exit 77; }
[ -z "${KIV_DEBIAN13:-}" ] || { echo "SKIP: the Debian 13 root's sway runs no program of this machine" >&2; exit 77; }
LOCK_RGB='0,255,0'
# The compositor's user must reach the program.
kivsaver=$(realpath "$KIVSAVER")
start_compositor
start_keyboard
swaymsg "exec swayidle timeout 1 '$kivsaver /s' timeout 10 'swaylock -f -c 00FF00'" >/dev/null ||
  fail "swaymsg exec failed"

# The kivsaver processes on this test's compositor.
saver_pids() {
  local pid
  for pid in $(pgrep -x kivsaver || true); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null |
      grep -qxF "XDG_RUNTIME_DIR=$E2E_TMP/compositor-runtime" && echo "$pid"
  done
  return 0
}

wait_saver_shown HEADLESS-1
pids=$(saver_pids)
[ "$(wc -w <<<"$pids")" = 1 ] || fail "not one saver: '$pids'"
# The lock comes nine seconds later, and the saver goes.
wait_gone "$pids"
end=$((SECONDS + E2E_PATIENCE))
while ((SECONDS < end)); do
  screenshot HEADLESS-1
  [ "$(pixels_of_colour "$E2E_TMP/shot.png" "$LOCK_RGB")" = $((1024 * 768)) ] && break
  sleep 0.1
done
[ "$(pixels_of_colour "$E2E_TMP/shot.png" "$LOCK_RGB")" = $((1024 * 768)) ] ||
  fail "the lock does not show: $(shot_counts "$E2E_TMP/shot.png")"
[ -z "$(saver_pids)" ] || fail "a saver runs under the lock: $(saver_pids)"
echo "ok: sway's config started swayidle, the saver, then the lock, which the saver gave way to"
