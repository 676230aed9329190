#!/usr/bin/env bash
# /c on a Wayland session opens the settings dialog as a Wayland window of its own (no X server
# needed): a width typed and Return, which presses OK, saves it and ends with status 0; Escape
# saves nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../e2e/dialog_lib.sh"
start_compositor
start_keyboard
unset DISPLAY
export GDK_BACKEND=wayland

# Waits until the dialog is the focused window; fails unless it is a Wayland one.
wait_dialog() {
  local i shell=
  for ((i = 0; i < 100; i++)); do
    shell=$(swaymsg -r -t get_tree | TITLE="$TITLE" python3 -c '
import json, os, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("name") == os.environ["TITLE"] and node.get("focused"):
        print(node.get("shell"))')
    [ -n "$shell" ] && break
    kill -0 "$KIV_PID" 2>/dev/null || fail "the dialog did not open: $(cat "$E2E_TMP/stderr")"
    sleep 0.1
  done
  [ "$shell" = xdg_shell ] || fail "no focused Wayland window '$TITLE' (shell: '$shell')"
}

# typed width ('-' for none)|key|saved width ('-' for the settings kept)
cases=(
  '42|Return|42'
  '-|Return|7'
  '0|Return|1'
  '42|Escape|-'
)
for case in "${cases[@]}"; do
  IFS='|' read -r typed key width <<<"$case"
  store_settings '[Setting]\nLineWidth=7\nDrawMode=2\nInit=Initialized\n'
  start_kivsaver /c
  wait_dialog
  if [ "$typed" != - ]; then
    wtype -M ctrl -k a -m ctrl -- "$typed" || fail "[$case] wtype failed"
  fi
  press_key "$key"
  expect_clean_exit "[$case]"
  if [ "$width" = - ]; then
    expect_settings_kept "[$case]"
  else
    for line in "LineWidth=$width" "DrawMode=2"; do
      grep -qxF -- "$line" "$SETTINGS" || fail "[$case] no line '$line' in: $(cat "$SETTINGS")"
    done
  fi
done
echo "ok: ${#cases[@]} cases of the dialog on Wayland"
