#!/usr/bin/env bash
# On a layer-shell compositor, /s covers the output, windows and wallpaper alike, with figures on
# the background of the stored DrawMode (1 black, 2 white), draws one figure after another, hides
# the pointer over its surface and ends on a key with status 0, giving the screen back.
source "$(dirname "$0")/lib.sh"
# Gaps around the window, so that both the wallpaper and a window are under the saver.
start_compositor 'gaps outer 40'
start_pointer
start_keyboard
start_window

# Whether the pointer shows at all: moved over the wallpaper, it changes the picture.
pointer_to 20 20
screenshot "" "$E2E_TMP/before.png"
pointer_to 20 300
screenshot "" "$E2E_TMP/after.png"
cmp -s "$E2E_TMP/before.png" "$E2E_TMP/after.png" &&
  fail "the compositor shows no pointer: the test cannot see one hidden"

# The colour seen most over several screenshots, as #RRGGBB: one large figure may cover most of
# a single one.
background_over_shots() {
  local shot
  for ((shot = 0; shot < 5; shot++)); do
    screenshot HEADLESS-1 "$E2E_TMP/bg$shot.png"
  done
  convert "$E2E_TMP"/bg?.png -append -format %c histogram:info:- | sort -rn |
    awk 'NR == 1 { print $3 }'
}

# stored DrawMode|background
cases=(
  "1|#000000"
  "2|#FFFFFF"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r mode background <<<"$entry"
  label="DrawMode $mode"
  store_pen 3 "$mode"
  start_kivsaver /s
  # Neither the wallpaper nor the window shows.
  wait_saver_shown HEADLESS-1
  colour=$(background_over_shots)
  [ "$colour" = "$background" ] || fail "$label: background $colour, not $background"
  # One figure per frame: the picture keeps changing.
  cmp -s "$E2E_TMP/bg0.png" "$E2E_TMP/bg4.png" && fail "$label: the figures stand still"

  # Held still, the saver shows the same frame throughout; only a pointer drawn over it could
  # change the picture. Along one column the pointer does not end the saver.
  kill -STOP "$KIV_PID"
  screenshot "" "$E2E_TMP/before.png"
  pointer_to 20 500
  screenshot "" "$E2E_TMP/after.png"
  kill -CONT "$KIV_PID"
  cmp -s "$E2E_TMP/before.png" "$E2E_TMP/after.png" ||
    fail "$label: the pointer shows over the saver"
  pointer_to 20 300

  press_key a
  expect_exit "$label: a key"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$label: printed $(cat "$E2E_TMP/stderr")"
  wait_wallpaper HEADLESS-1
  echo "ok: $label covers the screen on $background"
done
