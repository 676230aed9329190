#!/usr/bin/env bash
# OK with a width that is not a number shows a message box over the dialog, which waits under
# it with the typed text and saves nothing; once the message is dismissed, the user can leave
# with Escape, saving nothing, or fix the width and press OK, saving it.
source "$(dirname "$0")/dialog_lib.sh"
start_desktop

stored=('LineWidth=9' 'DrawMode=2' 'Init=Initialized')

# Waits for the message box; sets message to what the probe reads of it.
wait_message() {
  local end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    message=$(probe message) && return 0
    sleep 0.2
  done
  fail "$1: no message box appeared"
}

# Width typed | keys pressed once the message is dismissed | LineWidth saved ('-' for none).
# "12x" less its last character gives "12": the field kept what was typed.
cases=(
  'abc|Escape|-'
  '|Escape|-'
  '12x|BackSpace Return|12'
  '1e|2 Return|1e2'
)
select_cases

for case in "${cases[@]}"; do
  IFS='|' read -r typed keys saved <<<"$case"
  reset_settings "${stored[@]}"

  open_dialog /c
  type_width "$typed"
  xdotool key Return
  wait_message "[$case]"
  grep -qxF "caption=$TITLE" <<<"$message" || fail "[$case] message caption: $message"
  grep -qF "\"$typed\" is not a number" <<<"$message" || fail "[$case] message text: $message"
  grep -qxF over_dialog=1 <<<"$message" || fail "[$case] the message box is not the dialog's"
  # The dialog takes no input while the message shows.
  expect_state "[$case] under the message" "text=$typed" xor=1 enabled=0
  expect_settings "[$case] under the message" "${stored[@]}"

  xdotool key Return
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    probe message >/dev/null || break
    sleep 0.2
  done
  ! probe message >/dev/null || fail "[$case] Enter did not dismiss the message"
  wait_focus "[$case] after the message"
  expect_state "[$case] after the message" "text=$typed" xor=1 enabled=1

  # shellcheck disable=SC2086 # a list of keys
  xdotool key --delay 30 $keys
  expect_exit_0 "[$case] $keys"
  if [ "$saved" = - ]; then
    expect_settings "[$case] after $keys" "${stored[@]}"
  else
    expect_settings "[$case] after $keys" "LineWidth=$saved" DrawMode=2 Init=Initialized
  fi
done
echo "ok: ${#cases[@]} widths that are not numbers"
