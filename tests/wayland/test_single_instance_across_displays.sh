#!/usr/bin/env bash
# One lock for both displays: beside a Wayland saver, a start on X11, saver or dialog, ends at
# once with status 0, silent, with no window and the settings untouched; beside an X11 saver, a
# Wayland saver or dialog does the same and puts nothing on the compositor's screen.
source "$(dirname "$0")/lib.sh"
start_compositor
start_keyboard
start_display 640x480
watch_windows

# Runs kivsaver with the command $1 (x11 or wayland) and the argument $2; checks that it ends at
# once, silently, with status 0 and the settings untouched, beside the saver $KIV_PID.
expect_refused_beside() {
  local label="$1 $2 beside a saver" first=$KIV_PID
  case $1 in
    x11) KIV_COMMAND=(env -u WAYLAND_DISPLAY "$KIVSAVER") ;;
    x11-forced) KIV_COMMAND=(env KIVSAVER_BACKEND=x11 "$KIVSAVER") ;;
    wayland) KIV_COMMAND=(env -u DISPLAY GDK_BACKEND=wayland "$KIVSAVER") ;;
  esac
  cp "$SETTINGS" "$E2E_TMP/settings.before"
  run_kivsaver "$2"
  KIV_COMMAND=("$KIVSAVER")
  [ "$KIV_STATUS" = 0 ] || fail "$label: status $KIV_STATUS, not 0"
  [ ! -s "$E2E_TMP/stdout" ] || fail "$label: printed $(cat "$E2E_TMP/stdout")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$label: printed $(cat "$E2E_TMP/stderr")"
  cmp -s "$SETTINGS" "$E2E_TMP/settings.before" || fail "$label: the settings changed"
  kill -0 "$first" 2>/dev/null || fail "$label: the first saver ended"
}

# Both displays are named: the Wayland compositor takes the saver.
store_pen 3 1
start_kivsaver /s
wait_saver_shown HEADLESS-1
for entry in "x11 /s" "x11-forced /s" "x11 /c" "x11 -"; do
  read -r command argument <<<"$entry"
  [ "$argument" = - ] && argument=
  expect_refused_beside "$command" "$argument"
done
created=$(window_events CreateNotify)
[ "$created" = 0 ] || fail "X11 starts beside a Wayland saver created $created windows"
press_key a
expect_exit "a key on the Wayland saver"
wait_wallpaper HEADLESS-1
echo "ok: X11 starts ended at once beside a Wayland saver"

KIV_COMMAND=(env -u WAYLAND_DISPLAY "$KIVSAVER")
start_kivsaver /s
KIV_COMMAND=("$KIVSAVER")
wait_window kiv >/dev/null
for argument in /s /c; do
  expect_refused_beside wayland "$argument"
  screenshot HEADLESS-1
  [ "$(shot_counts "$E2E_TMP/shot.png")" = "1 $((1024 * 768)) 0" ] ||
    fail "wayland $argument beside an X11 saver showed something"
done
[ "$(swaymsg -r -t get_tree | grep -c '"app_id"' || true)" = 0 ] ||
  fail "wayland /c beside an X11 saver opened a window"
xdotool key a
expect_exit "a key on the X11 saver"
echo "ok: Wayland starts ended at once beside an X11 saver"
