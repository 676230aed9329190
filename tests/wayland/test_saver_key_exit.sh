#!/usr/bin/env bash
# Any key press ends the saver with status 0, from a keyboard that was there when it started or
# one that came later; a key already held down when the saver takes the keyboard does not, nor
# does its release.
source "$(dirname "$0")/lib.sh"
start_compositor

# Starts the saver and waits until it shows.
start_saver() {
  start_kivsaver /s
  wait_saver_shown HEADLESS-1
}

# Fails unless the saver ended with status 0 and silently on $1, and gave the screen back.
expect_clean_end() {
  expect_exit "$1"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$1: printed $(cat "$E2E_TMP/stderr")"
  wait_wallpaper HEADLESS-1
}

# The seat has no keyboard while the saver starts: wtype makes one, and presses after a second,
# the only sign that the saver has taken the new keyboard being that it ends.
start_saver
wtype -s 1000 -k a
expect_clean_end "a key from a keyboard that came after the saver"
echo "ok: a keyboard that came later ends it"

start_keyboard
for key in a Escape Return space Shift_L Control_R F1; do
  start_saver
  press_key "$key"
  expect_clean_end "the key $key"
done
echo "ok: every key tried ends it"

# A key pressed before the saver starts and released once it runs. wtype needs no time between
# making its keyboard and pressing; the key is down once its keyboard is on the seat, which only
# sway tells.
if [ "$COMPOSITOR" != sway ]; then
  echo "ok: not tried on $COMPOSITOR: a key held before the start, as it does not list keyboards"
  exit 0
fi
wtype -P x -s 20000 -p x 2>"$E2E_TMP/held.log" &
held=$!
E2E_CHILDREN+=("$held")
keyboards=0
end=$((SECONDS + E2E_PATIENCE))
while ((keyboards < 2 && SECONDS < end)); do
  sleep 0.05
  keyboards=$(swaymsg -r -t get_inputs | grep -c '"type": "keyboard"' || true)
done
[ "$keyboards" = 2 ] || fail "the keyboard holding a key did not appear: $(cat "$E2E_TMP/held.log")"
start_saver
let_saver_handle_input
expect_running "a key held since before the saver started"
kill -0 "$held" 2>/dev/null || fail "the held key was released before the saver had started"
wait "$held" || fail "wtype failed: $(cat "$E2E_TMP/held.log")"
let_saver_handle_input
expect_running "the release of a key held since before the saver started"
press_key b
expect_clean_end "a key pressed after a held one"
echo "ok: a key held before the start does not end it"
