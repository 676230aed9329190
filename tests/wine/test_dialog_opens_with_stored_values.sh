#!/usr/bin/env bash
# With no argument, "/c" or "/C" the dialog opens and shows the stored width text exactly as
# stored (blanks, fractions and non-numbers included) and the stored mode, a mode that rounds to
# 1 or 2 counting as that mode and any other leaving 通常; the list offers "1" to "100" in order.
# Escape then ends the program with status 0 and leaves the settings as they were.
source "$(dirname "$0")/dialog_lib.sh"
start_desktop

widths=$(seq -s, 1 100)

# Stored Key=Value pairs (';' between them, '-' for nothing stored) | argument | width shown |
# 通常 selected | Ｘｏｒ selected
cases=(
  'LineWidth= 7;DrawMode=2|| 7|0|1'
  '-|/c|1|1|0'
  'LineWidth=250;DrawMode=abc|/C|250|1|0'
  'LineWidth=abc;DrawMode=1|/c|abc|1|0'
  'LineWidth=12.6;DrawMode=3|/C|12.6|1|0'
  'DrawMode=2.5||1|0|1'
  'LineWidth=10;DrawMode=99999|/c|10|1|0'
)
select_cases

for case in "${cases[@]}"; do
  IFS='|' read -r stored argument width normal xor <<<"$case"
  pairs=()
  [ "$stored" = - ] || IFS=';' read -ra pairs <<<"$stored"
  reset_settings "${pairs[@]}"

  if [ -n "$argument" ]; then open_dialog "$argument"; else open_dialog; fi
  expect_state "[$case]" "text=$width" "items=$widths" "normal=$normal" "xor=$xor" enabled=1

  xdotool key Escape
  expect_exit_0 "[$case] Escape"
  expect_settings "[$case] after Escape" "${pairs[@]}"
done
echo "ok: ${#cases[@]} stored settings"
