#!/usr/bin/env bash
# OK, by Enter or by a click on the button, saves the width text as it then stands (a typed
# width from 1 to 500 after rounding halves to even exactly as typed, blanks included; below 1
# as "1"; above 500 as "500") and the chosen mode as "1" or "2", touches no other setting (where
# the saver never ran, it stores the first run's defaults with them), and ends the program with
# status 0.
source "$(dirname "$0")/dialog_lib.sh"
start_desktop

# Stored DrawMode ('-' for nothing stored; else with LineWidth " 7" and Init) | width typed ('='
# to keep the shown text) | option clicked ('-' for none) | OK by | LineWidth saved | DrawMode
# saved
cases=(
  '1|12.6|-|enter|12.6|1'
  '2|250|-|click|250|2'
  '1|0|xor|enter|1|2'
  '2|-5|normal|enter|1|1'
  '1|750|-|click|500|1'
  '1|0.5|-|enter|1|1'
  '1|500.5|xor|enter|500.5|2'
  '2|=|-|enter| 7|2'
  '-| 42 |xor|click| 42 |2'
)
select_cases

for case in "${cases[@]}"; do
  IFS='|' read -r stored_mode typed option press width mode <<<"$case"
  # A setting that OK must leave as it is.
  if [ "$stored_mode" = - ]; then
    kept=(RStep=11 GStep=13 BStep=17 MoveOn=1 Init=Initialized)
    reset_settings
  else
    kept=(Init=Initialized)
    reset_settings 'LineWidth= 7' "DrawMode=$stored_mode" "${kept[@]}"
  fi

  open_dialog /c
  [ "$typed" = = ] || type_width "$typed"
  case $option in
    normal) click_control "$ID_NORMAL_DRAW" ;;
    xor) click_control "$ID_ABNORMAL_DRAW" ;;
  esac
  if [ "$press" = click ]; then click_control "$ID_OK"; else xdotool key Return; fi

  expect_exit_0 "[$case] OK"
  expect_settings "[$case] after OK" "LineWidth=$width" "DrawMode=$mode" "${kept[@]}"
done
echo "ok: ${#cases[@]} widths"
