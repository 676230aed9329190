#!/usr/bin/env bash
# A locker that starts while the saver runs, as swayidle starts swaylock after it, takes the
# keyboard: the saver ends at once with status 0, so that the user meets the lock on every output,
# the first key typed goes to the lock, and unlocking shows the desktop, with no saver left to
# dismiss. On sway 1.7 (Debian 12) swaylock 1.7 locks with the layer shell and an input
# inhibitor, and sway hands the saver's surface the keyboard back at once; ending the locker
# unlocks there. With KIV_DEBIAN13, sway 1.10 and swaylock 1.8 lock with the session lock
# protocol, and the test unlocks by typing, with a password that PAM takes whatever it is.
source "$(dirname "$0")/lib.sh"
if [ -n "${KIV_DEBIAN13:-}" ]; then
  [ -x "$DEBIAN13_ROOT/usr/bin/swaylock" ] || fail "the Debian 13 root has no swaylock"
elif ! command -v swaylock >/dev/null; then
  echo "SKIP: swaylock is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
# The lock's colour, which nothing else shows.
LOCK='00FF00'
LOCK_RGB='0,255,0'
start_compositor 'output HEADLESS-2 resolution 800x600 position 1024 0'
add_output HEADLESS-2
start_keyboard

# Waits until output $1 shows the lock over nine tenths of it at least (the rest for the lock's
# ring, once a key is typed); fails naming $2.
wait_lock_shown() {
  local output=$1 label=$2 width height end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    screenshot "$output"
    read -r width height <<<"$(convert "$E2E_TMP/shot.png" -format '%w %h' info:)"
    [ "$(pixels_of_colour "$E2E_TMP/shot.png" "$LOCK_RGB")" -ge $((width * height * 9 / 10)) ] &&
      return 0
    sleep 0.1
  done
  fail "$label: output $output does not show the lock: $(shot_counts "$E2E_TMP/shot.png")"
}

start_kivsaver /s
wait_saver_shown HEADLESS-1
wait_saver_shown HEADLESS-2
# Starts swaylock; sets LOCKER to the process to end it by.
start_locker() {
  if [ -z "${KIV_DEBIAN13:-}" ]; then
    swaylock -c "$LOCK" >"$E2E_TMP/swaylock.log" 2>&1 &
    LOCKER=$!
    E2E_CHILDREN+=("$LOCKER")
    return 0
  fi
  # As the compositor's user, with a PAM service that takes any password, mounted over the
  # root's in the locker's own mount namespace; swaylock needs its user to have a name, which a
  # user of this machine has not in the root.
  printf 'auth required pam_permit.so\naccount required pam_permit.so\n' >"$E2E_TMP/swaylock.pam"
  chmod 644 "$E2E_TMP/swaylock.pam"
  debian13_start 0 "$E2E_TMP/swaylock.log" sh -c '
    mount --bind "$1" /etc/pam.d/swaylock || exit 1
    if ! grep -q "^[^:]*:[^:]*:$3:" /etc/passwd; then
      { cat /etc/passwd && echo "locker:x:$3:$3::/:/usr/sbin/nologin"; } >"$2" &&
        mount --bind "$2" /etc/passwd || exit 1
    fi
    shift 2
    exec setpriv --reuid="$1" --regid="$1" --clear-groups env -i HOME="$2" XDG_RUNTIME_DIR="$3" \
      WAYLAND_DISPLAY="$4" PATH=/usr/bin:/bin swaylock -c "$5"' sh "$E2E_TMP/swaylock.pam" \
    "$E2E_TMP/passwd" "$COMPOSITOR_USER" "$E2E_TMP/compositor-home" "$E2E_TMP/compositor-runtime" \
    "$WAYLAND_DISPLAY" "$LOCK"
  LOCKER=$DEBIAN13_PID
}

start_locker
expect_exit "the lock took the keyboard"
[ ! -s "$E2E_TMP/stderr" ] || fail "the saver printed $(cat "$E2E_TMP/stderr")"
for output in HEADLESS-1 HEADLESS-2; do wait_lock_shown "$output" "once locked"; done

# swaylock draws its ring over the lock's colour once it has a key of the password. The password,
# a key and then Return, comes from one keyboard: swaylock 1.8 gives up when the keyboard that
# typed goes, as wtype's does when it ends (the compositor then sends it no keymap).
# Return comes well after the ring has had time to show.
wtype -k a -s 15000 -k Return -s 60000 >"$E2E_TMP/password.log" 2>&1 &
E2E_CHILDREN+=("$!")
ring=0
end=$((SECONDS + E2E_PATIENCE))
while ((ring == 0 && SECONDS < end)); do
  screenshot HEADLESS-1
  [ "$(colour_count "$E2E_TMP/shot.png")" -gt 1 ] && ring=1
  sleep 0.1
done
[ "$ring" = 1 ] || fail "the first key at the lock did not reach swaylock"
kill -0 "$LOCKER" 2>/dev/null || fail "swaylock ended: $(cat "$E2E_TMP/swaylock.log")"

# Unlocked, the desktop is back: on sway 1.7 by ending the locker, which does not need the user's
# password; on sway 1.10, whose session stays locked when the locker ends, by the password.
if [ -n "${KIV_DEBIAN13:-}" ]; then
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    kill -0 "$LOCKER" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$LOCKER" 2>/dev/null && fail "swaylock did not unlock: $(cat "$E2E_TMP/swaylock.log")"
else
  kill "$LOCKER"
  wait "$LOCKER" || true
fi
wait_wallpaper HEADLESS-1
wait_wallpaper HEADLESS-2
echo "ok: the saver gave way to the lock, the key went to the lock, and unlocking shows the desktop"
