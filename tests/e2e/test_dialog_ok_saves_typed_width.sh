#!/usr/bin/env bash
# OK saves the width text as it stands after the range check (typed text within 1..500 as typed,
# below 1 as "1", above 500 as "500") and the option chosen, by mouse or by Enter, and ends with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display

# Where the layout puts the controls, in per cent of the dialog's size.
declare -A place=([normal]='28 57' [xor]='70 57' [ok]='20 87')

# Typed width | stored mode | option clicked ('-' for none) | how OK is pressed | saved width |
# saved mode
cases=(
  '12.6|1|-|enter|12.6|1'
  '0|1|xor|click|1|2'
  '-5|2|-|enter|1|2'
  '750|2|normal|enter|500|1'
  '99999|1|-|click|500|1'
  '250|1|-|enter|250|1'
  '500|1|-|enter|500|1'
)

for case in "${cases[@]}"; do
  IFS='|' read -r typed stored_mode option press width mode <<<"$case"
  store_settings '[Setting]\nLineWidth=10\nDrawMode=%s\n' "$stored_mode"

  open_dialog /c
  xdotool key ctrl+a
  xdotool type --delay 30 -- "$typed"
  # shellcheck disable=SC2086 # a place is two numbers
  [ "$option" = - ] || click_at ${place[$option]}
  if [ "$press" = click ]; then
    # shellcheck disable=SC2086
    click_at ${place[ok]}
  else
    xdotool key Return
  fi
  expect_clean_exit "[$case] OK"

  for line in "LineWidth=$width" "DrawMode=$mode"; do
    grep -qxF -- "$line" "$SETTINGS" || fail "[$case] no line '$line' in: $(cat "$SETTINGS")"
  done
done
echo "ok: ${#cases[@]} widths"
