#!/usr/bin/env bash
# /c on a Wayland session opens the settings dialog as a Wayland window of its own (no X server
# needed): OK saves the width typed and ends with status 0; ｷｬﾝｾﾙ saves nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../e2e/dialog_lib.sh"
start_compositor
start_keyboard
start_pointer
export GDK_BACKEND=wayland

# Where the layout puts the buttons, in per cent of the dialog's size.
declare -A place=([ok]='20 83' [cancel]='80 83')

# Waits until the dialog is the focused window, laid out; fails unless it is a Wayland one. Sets
# DIALOG_RECT to its content's place in the layout: X Y WIDTH HEIGHT. Sway first shows a new
# floating dialog with the height of its title bar in its box but not yet in its content's place,
# which is then 25 pixels too high, and settles it a moment later: a click read from the first
# answer misses the button on a busy machine. The dialog is laid out once its box holds exactly
# its content and border.
wait_dialog() {
  local found= end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    found=$(swaymsg -r -t get_tree | TITLE="$TITLE" python3 -c '
import json, os, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("name") == os.environ["TITLE"] and node.get("focused"):
        outer, inner = node["rect"], node["window_rect"]
        border = node["current_border_width"]
        if (outer["width"] != inner["x"] + inner["width"] + border
                or outer["height"] != inner["y"] + inner["height"] + border):
            continue
        print(node.get("shell"), outer["x"] + inner["x"], outer["y"] + inner["y"],
              inner["width"], inner["height"])')
    [ -n "$found" ] && break
    kill -0 "$KIV_PID" 2>/dev/null || fail "the dialog did not open: $(cat "$E2E_TMP/stderr")"
    sleep 0.1
  done
  read -r shell DIALOG_RECT <<<"$found"
  [ "$shell" = xdg_shell ] || fail "no focused Wayland window '$TITLE' (shell: '$shell')"
}

# Clicks the dialog at a point given in per cent of its width and height.
click_at() {
  local x y width height
  read -r x y width height <<<"$DIALOG_RECT"
  pointer_to $((x + width * $1 / 100)) $((y + height * $2 / 100))
  pointer_command click
}

# The width is typed with wtype; the buttons are clicked: Return and Escape sent by wtype reach
# GTK 3 but take effect only at the next key press, in any GTK program.
# typed width ('-' for none)|button|saved width ('-' for the settings kept)
cases=(
  '42|ok|42'
  '-|ok|7'
  '0|ok|1'
  '42|cancel|-'
)
for case in "${cases[@]}"; do
  IFS='|' read -r typed button width <<<"$case"
  store_settings '[Setting]\nLineWidth=7\nDrawMode=2\nInit=Initialized\n'
  start_kivsaver /c
  wait_dialog
  if [ "$typed" != - ]; then
    wtype -M ctrl -k a -m ctrl -- "$typed" || fail "[$case] wtype failed"
  fi
  # shellcheck disable=SC2086 # a place is two numbers
  click_at ${place[$button]}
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
