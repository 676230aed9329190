#!/usr/bin/env bash
# The stored mode sets the background: black for 1, white for 2 (the figures merged onto it),
# and the system's button-face colour, a window's default, for any other number.
source "$(dirname "$0")/wine_lib.sh"
start_display 800x600

# Wine's default button face; Windows' own depends on the theme.
button_face=$("$WINE" reg query 'HKEY_CURRENT_USER\Control Panel\Colors' /v ButtonFace |
  tr -d '\r' | awk '/ButtonFace/ { printf "#%02X%02X%02X\n", $3, $4, $5 }')
[ -n "$button_face" ] || fail "no button-face colour in Wine's registry"

cases=("1 #000000" "2 #FFFFFF" "0 $button_face" "3 $button_face")
select_cases
for case in "${cases[@]}"; do
  mode=${case%% *}
  store_settings Init=Initialized LineWidth=1 "DrawMode=$mode"
  xdotool mousemove 400 300
  expect_saver_background "mode $mode" "${case#* }"
done
echo ok
