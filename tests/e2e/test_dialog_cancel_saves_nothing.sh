#!/usr/bin/env bash
# ｷｬﾝｾﾙ and Escape end the dialog with status 0 and save nothing, even after the width and the
# mode were changed: a missing settings file stays missing, an existing one stays byte-identical.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display

# Where the layout puts the controls, in per cent of the dialog's size.
declare -A place=([xor]='70 57' [cancel]='80 87')

# How the dialog is ended | whether a settings file exists before
cases=('click|stored' 'click|none' 'escape|stored' 'escape|none')

for case in "${cases[@]}"; do
  IFS='|' read -r how store <<<"$case"
  remove_settings
  [ "$store" = none ] || store_settings '[Setting]\nLineWidth=  7 \nDrawMode=1\nInit=Initialized\n'

  open_dialog /c
  xdotool key ctrl+a
  xdotool type --delay 30 42
  # shellcheck disable=SC2086 # a place is two numbers
  click_at ${place[xor]}
  if [ "$how" = click ]; then
    # shellcheck disable=SC2086
    click_at ${place[cancel]}
  else
    xdotool key Escape
  fi
  expect_clean_exit "[$case]"

  expect_settings_kept "[$case]"
done
echo "ok: ${#cases[@]} ways to cancel"
