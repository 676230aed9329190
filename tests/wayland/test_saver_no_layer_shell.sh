#!/usr/bin/env bash
# On a compositor without the layer shell (Weston here, GNOME's alike), /s forced to Wayland
# refuses in one line that names the compositors that have it; unforced, it takes the X display
# when there is one, and refuses in one line when there is none. A refusal writes nothing.
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null || { echo "SKIP: weston is not installed" >&2; exit 77; }
start_weston

# Each case twice: on a first run, where the saver would write its defaults, and on stored
# settings.
for stored in no yes; do
  if [ "$stored" = yes ]; then store_pen 3 1; fi
  KIV_COMMAND=(env KIVSAVER_BACKEND=wayland "$KIVSAVER")
  expect_refusal "forced to Wayland, settings stored: $stored" /s "layer shell" sway Hyprland
  KIV_COMMAND=("$KIVSAVER")
  expect_refusal "no X display, settings stored: $stored" /s "layer shell" DISPLAY
  echo "ok: refused with settings stored: $stored: $(cat "$E2E_TMP/stderr")"
done

# With an X display beside it, as GNOME has XWayland, the saver runs there.
start_display 640x480
start_kivsaver /s
wait_window kiv >/dev/null
xdotool key a
expect_exit "a key on the X11 saver"
[ ! -s "$E2E_TMP/stderr" ] || fail "the X11 saver printed $(cat "$E2E_TMP/stderr")"
echo "ok: without the layer shell the saver takes the X display"
