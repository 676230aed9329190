#!/usr/bin/env bash
# /s takes the Wayland compositor when one with the layer shell is named (by WAYLAND_DISPLAY or
# by a connection in WAYLAND_SOCKET), else the X display; KIVSAVER_BACKEND=wayland or x11 forces
# one. Any other value of it, or a forced display that cannot be reached, is refused in one line
# with status 1, and nothing is written.
source "$(dirname "$0")/lib.sh"
start_compositor
start_keyboard
start_display 640x480

# Runs the saver with the environment changes $@ (for env) until it shows, on X11 or on Wayland
# as $1 says, and ends it with a key.
expect_saver_on() {
  local display=$1
  shift
  KIV_COMMAND=(env "$@" "$KIVSAVER")
  start_kivsaver /s
  KIV_COMMAND=("$KIVSAVER")
  if [ "$display" = x11 ]; then
    wait_window kiv >/dev/null
    screenshot HEADLESS-1
    [ "$(colour_count "$E2E_TMP/shot.png")" = 1 ] || fail "$*: the saver on X11 drew on Wayland too"
    xdotool key a
  else
    wait_saver_shown HEADLESS-1
    [ -z "$(xdotool search --onlyvisible --name '^kiv$' 2>/dev/null || true)" ] ||
      fail "$*: the saver on Wayland opened an X11 window too"
    press_key a
  fi
  expect_exit "$*: a key"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$*: printed $(cat "$E2E_TMP/stderr")"
  echo "ok: $*: the saver on $display"
}

store_pen 3 1
expect_saver_on wayland
expect_saver_on x11 KIVSAVER_BACKEND=x11
expect_saver_on wayland KIVSAVER_BACKEND=wayland
expect_saver_on x11 -u WAYLAND_DISPLAY
expect_saver_on wayland -u DISPLAY

# A connection made by the one who starts it, handed over in WAYLAND_SOCKET.
KIV_COMMAND=(python3 -c '
import os, socket, sys
connection = socket.socket(socket.AF_UNIX)
connection.connect(os.environ.pop("WAYLAND_DISPLAY"))
fd = connection.detach()
os.set_inheritable(fd, True)
os.environ["WAYLAND_SOCKET"] = str(fd)
os.execv(sys.argv[1], sys.argv[1:])' "$KIVSAVER")
start_kivsaver /s
KIV_COMMAND=("$KIVSAVER")
wait_saver_shown HEADLESS-1
press_key a
expect_exit "WAYLAND_SOCKET: a key"
[ ! -s "$E2E_TMP/stderr" ] || fail "WAYLAND_SOCKET: printed $(cat "$E2E_TMP/stderr")"
echo "ok: a connection in WAYLAND_SOCKET is used"

# environment changes (for env, removals first), ';' between them|what the line must hold
refusals=(
  "KIVSAVER_BACKEND=wayl|wayl"
  "KIVSAVER_BACKEND=Wayland|Wayland"
  "KIVSAVER_BACKEND=X11|X11"
  "KIVSAVER_BACKEND= x11|x11"
  "-u DISPLAY;KIVSAVER_BACKEND=x11|DISPLAY"
  "KIVSAVER_BACKEND=wayland;WAYLAND_DISPLAY=$E2E_TMP/no-such-socket|Wayland"
  "-u WAYLAND_DISPLAY;KIVSAVER_BACKEND=wayland|Wayland"
  "-u WAYLAND_DISPLAY;-u DISPLAY|DISPLAY"
)
for stored in no yes; do
  rm -rf "$(dirname "$SETTINGS")"
  if [ "$stored" = yes ]; then store_pen 3 1; fi
  for entry in "${refusals[@]}"; do
    IFS='|' read -r changes part <<<"$entry"
    IFS=';' read -ra change_list <<<"$changes"
    args=()
    for change in "${change_list[@]}"; do
      # shellcheck disable=SC2206 # "-u NAME" is two words
      [[ $change == -u* ]] && args+=($change) || args+=("$change")
    done
    KIV_COMMAND=(env "${args[@]}" "$KIVSAVER")
    expect_refusal "$changes, settings stored: $stored" /s "$part"
  done
done
KIV_COMMAND=("$KIVSAVER")
echo "ok: ${#refusals[@]} refusals in one line each, nothing written"
