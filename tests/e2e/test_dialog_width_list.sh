#!/usr/bin/env bash
# The width field's list offers "1" to "100" in order, and picking an entry puts its text in the
# field in place of what was stored, for OK to save.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display

# Keys pressed in the open list | LineWidth saved
cases=(
  'Home|1'
  'Home Down|2'
  'End|100'
  'End Up|99'
)

for case in "${cases[@]}"; do
  IFS='|' read -r keys saved <<<"$case"
  store_settings '[Setting]\nLineWidth=\\s\\s7\nDrawMode=1\n'

  open_dialog /c
  xdotool key alt+Down
  sleep 0.3
  # shellcheck disable=SC2086 # a list of keys
  xdotool key --delay 50 $keys Return
  sleep 0.2
  xdotool key Return
  expect_clean_exit "[$case] OK"
  grep -qxF "LineWidth=$saved" "$SETTINGS" || fail "[$case] saved: $(cat "$SETTINGS")"
done
echo "ok: ${#cases[@]} picks from the list"
