#!/usr/bin/env bash
# A stored width or mode that is not a number in the 16-bit range stops the saver before it
# draws: a message box names the key, the value and the registry key, and once it is dismissed
# the program ends with status 1, the settings as they were.
source "$(dirname "$0")/wine_lib.sh"
start_display 1024x768

cases=("LineWidth=abc DrawMode=1 LineWidth" "LineWidth=10 DrawMode=40000 DrawMode"
  "LineWidth= DrawMode=1 LineWidth")
select_cases
for case in "${cases[@]}"; do
  read -r width mode key <<<"$case"
  store_settings Init=Initialized "$width" "$mode"
  before=$(stored_settings)

  start_kivsaver /s
  box=$(wait_window kivsaver 30)
  message=$("$KIV_WINE" "$DIALOG_PROBE" message | tr -d '\r')
  value=${case#*"$key="}
  value=${value%% *}
  for part in "\"$key\"" "\"$value\"" "$SETTINGS_KEY"; do
    [[ "$message" == *"$part"* ]] || fail "$key: the message does not name $part: $message"
  done
  [ -z "$(xdotool search --onlyvisible --name '^kiv$')" ] || fail "$key: the saver window showed"

  xdotool windowfocus "$box" key Return
  [ "$(wait_exit "$KIV_PID")" = 1 ] || fail "$key: did not end with status 1"
  [ "$(stored_settings)" = "$before" ] || fail "$key: the settings changed: $(stored_settings)"
done
echo ok
