#!/usr/bin/env bash
# "/s" and "/S" run the same saver: a window named "kiv" that the window manager leaves alone,
# placed over the whole screen, drawing figures; mouse buttons do nothing and any key ends it.
source "$(dirname "$0")/lib.sh"
start_display 1000x700

# switch|key that ends it
cases=(
  '/s|a'
  '/S|Escape'
  '/S|space'
)

for entry in "${cases[@]}"; do
  IFS='|' read -r switch key <<<"$entry"
  start_kivsaver "$switch"
  id=$(wait_window kiv)
  xwininfo -id "$id" >"$E2E_TMP/window"
  for line in 'Absolute upper-left X:  0' 'Absolute upper-left Y:  0' 'Width: 1000' 'Height: 700' \
    'Map State: IsViewable' 'Override Redirect State: yes'; do
    grep -qF "$line" "$E2E_TMP/window" ||
      fail "$switch: window lacks '$line': $(cat "$E2E_TMP/window")"
  done

  colours=$(wait_colours 50)

  xdotool click 1 click 3
  sleep 0.5
  kill -0 "$KIV_PID" 2>/dev/null || fail "$switch: a mouse button ended the saver"

  xdotool key "$key"
  status=$(wait_exit "$KIV_PID")
  [ "$status" = 0 ] || fail "$switch: key $key gave status $status"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$switch: printed $(cat "$E2E_TMP/stderr")"
  [ -z "$(xdotool search --name '^kiv$' 2>/dev/null || true)" ] ||
    fail "$switch: its window was left behind"
  echo "ok: $switch drew $colours colours and ended on $key"
done
