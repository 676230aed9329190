#!/usr/bin/env bash
# A locker that starts while the saver runs, as swayidle starts swaylock after it, takes the
# keyboard: the saver ends at once with status 0, so that the user meets the lock on every output,
# the first key typed goes to the lock, and unlocking shows the desktop, with no saver left to
# dismiss. Here swaylock 1.7 on sway 1.7, which locks with the layer shell and an input
# inhibitor, and hands the saver's surface the keyboard back at once.
source "$(dirname "$0")/lib.sh"
command -v swaylock >/dev/null || {
  echo "SKIP: swaylock is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
}
# The lock's colour, which nothing else shows.
LOCK='00FF00'
LOCK_RGB='0,255,0'
start_compositor 'output HEADLESS-2 resolution 800x600 position 1024 0'
add_output HEADLESS-2
start_keyboard

# Waits until output $1 shows the lock over nine tenths of it at least (the rest for the lock's
# ring, once a key is typed); fails naming $2.
wait_lock_shown() {
  local output=$1 label=$2 i width height
  for ((i = 0; i < 100; i++)); do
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
swaylock -c "$LOCK" >"$E2E_TMP/swaylock.log" 2>&1 &
locker=$!
E2E_CHILDREN+=("$locker")
expect_exit "the lock took the keyboard"
[ ! -s "$E2E_TMP/stderr" ] || fail "the saver printed $(cat "$E2E_TMP/stderr")"
for output in HEADLESS-1 HEADLESS-2; do wait_lock_shown "$output" "once locked"; done

# swaylock draws its ring over the lock's colour once it has a key of the password.
press_key a
ring=0
for ((i = 0; i < 50 && ring == 0; i++)); do
  screenshot HEADLESS-1
  [ "$(colour_count "$E2E_TMP/shot.png")" -gt 1 ] && ring=1
  sleep 0.1
done
[ "$ring" = 1 ] || fail "the first key at the lock did not reach swaylock"
kill -0 "$locker" 2>/dev/null || fail "swaylock ended: $(cat "$E2E_TMP/swaylock.log")"

# Unlocked (without the user's password, by ending the locker), the desktop is back.
kill "$locker"
wait "$locker" || true
wait_wallpaper HEADLESS-1
wait_wallpaper HEADLESS-2
echo "ok: the saver gave way to the lock, the key went to the lock, and unlocking shows the desktop"
