#!/usr/bin/env bash
# OK with a width that is not a number shows a modal message box over the dialog, saves nothing
# and keeps the dialog open with the typed text; after the message, the user can fix the width
# and press OK, or cancel.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display

# Width typed | keys pressed once the message is dismissed | LineWidth saved ('-' for no file).
# Keeping "12x" and deleting its last character gives "12": the field kept what was typed.
cases=(
  'abc|Escape|-'
  '12x|BackSpace Return|12'
  '|5 Return|5'
  '1e|2 Return|1e2'
)

for case in "${cases[@]}"; do
  IFS='|' read -r typed keys saved <<<"$case"
  remove_settings

  open_dialog /c
  xdotool key ctrl+a BackSpace
  [ -z "$typed" ] || xdotool type --delay 30 -- "$typed"
  xdotool key Return

  message=$(wait_message_box)
  transient=$(xprop -id "$message" WM_TRANSIENT_FOR)
  [ "$((${transient##* }))" = "$dialog" ] ||
    fail "[$case] the message box does not belong to the dialog: $transient"
  [[ $(xprop -id "$message" _NET_WM_STATE) == *_NET_WM_STATE_MODAL* ]] ||
    fail "[$case] the message box is not modal: $(xprop -id "$message" _NET_WM_STATE)"
  sleep 0.3
  kill -0 "$KIV_PID" 2>/dev/null || fail "[$case] the program ended under the message box"
  [ ! -e "$SETTINGS" ] || fail "[$case] something was saved: $(cat "$SETTINGS")"

  xdotool windowfocus --sync "$message"
  xdotool key Return
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    xdotool search --onlyvisible --name "^${TITLE}\$" | grep -qvx "$dialog" || break
    sleep 0.1
  done
  if xdotool search --onlyvisible --name "^${TITLE}\$" | grep -qvx "$dialog"; then
    fail "[$case] Enter did not dismiss the message box"
  fi
  xdotool search --onlyvisible --name "^${TITLE}\$" | grep -qx "$dialog" ||
    fail "[$case] the dialog closed with the message box"

  xdotool windowfocus --sync "$dialog"
  # shellcheck disable=SC2086 # a list of keys
  xdotool key --delay 30 $keys
  expect_clean_exit "[$case]"
  if [ "$saved" = - ]; then
    [ ! -e "$SETTINGS" ] || fail "[$case] something was saved: $(cat "$SETTINGS")"
  else
    grep -qxF "LineWidth=$saved" "$SETTINGS" || fail "[$case] saved: $(cat "$SETTINGS")"
  fi
done
echo "ok: ${#cases[@]} widths that are not numbers"
