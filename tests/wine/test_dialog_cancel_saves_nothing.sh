#!/usr/bin/env bash
# ｷｬﾝｾﾙ, Escape and the close box end the program with status 0 and save nothing, even after the
# width and the mode were changed, and create no settings when none were stored.
source "$(dirname "$0")/dialog_lib.sh"
start_desktop

# Stored Key=Value pairs (';' between them, '-' for nothing stored) | width typed | option
# clicked | how the dialog is left
cases=(
  'LineWidth=9;DrawMode=2|42|normal|cancel'
  '-|42|xor|cancel'
  'LineWidth=9;DrawMode=1|0|xor|escape'
  '-|750|xor|escape'
  'LineWidth=9;DrawMode=2|42|normal|close box'
  '-|0|xor|close box'
)

for case in "${cases[@]}"; do
  IFS='|' read -r stored typed option leave <<<"$case"
  pairs=()
  [ "$stored" = - ] || IFS=';' read -ra pairs <<<"$stored"
  reset_settings "${pairs[@]}"

  open_dialog /c
  type_width "$typed"
  if [ "$option" = xor ]; then
    click_control "$ID_ABNORMAL_DRAW"
    expect_state "[$case]" "text=$typed" xor=1
  else
    click_control "$ID_NORMAL_DRAW"
    expect_state "[$case]" "text=$typed" normal=1
  fi
  case $leave in
    cancel) click_control "$ID_CANCEL" ;;
    escape) xdotool key Escape ;;
    # As a click on the close box: the window manager asks the window to close.
    "close box") wmctrl -i -c "$dialog" ;;
  esac

  expect_exit_0 "[$case] $leave"
  expect_settings "[$case] after $leave" "${pairs[@]}"
  if [ "$stored" = - ] && "$WINE" reg query "$SETTINGS_KEY" >/dev/null 2>&1; then
    fail "[$case] $leave created the settings key"
  fi
done
echo "ok: ${#cases[@]} ways out without saving"
