#!/usr/bin/env bash
# The dialog window tells the window manager what it is: its title, a fixed-size dialog without
# minimise or maximise, kept out of the taskbar and the pager, with an icon; it is compact and
# centred on the screen.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display 1024x768

start_kivsaver /c
dialog=$(wait_window "$TITLE")

property() { xprop -id "$dialog" "$1"; }

[ "$(property _NET_WM_NAME)" = "_NET_WM_NAME(UTF8_STRING) = \"$TITLE\"" ] ||
  fail "title: $(property _NET_WM_NAME)"
[[ $(property WM_NAME) == *"= \"$TITLE\"" ]] || fail "WM_NAME: $(property WM_NAME)"
[[ $(property _NET_WM_WINDOW_TYPE) == *"= _NET_WM_WINDOW_TYPE_DIALOG" ]] ||
  fail "type: $(property _NET_WM_WINDOW_TYPE)"
for state in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
  [[ $(property _NET_WM_STATE) == *"$state"* ]] || fail "no $state: $(property _NET_WM_STATE)"
done
[[ $(property _NET_WM_ICON) == *"Icon ("* ]] || fail "no icon: $(property _NET_WM_ICON | head -n 2)"

# Motif hints: flags, functions, decorations. Functions and decorations must be listed one by one
# (no "all"), without minimise and maximise (functions 8 and 16, decorations 32 and 64), but with
# the close function (32) for the close box.
read -r flags functions decorations _ < <(property _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
((flags & 1 && flags & 2)) || fail "Motif hints without functions and decorations: $flags"
((!(functions & (1 | 8 | 16)) && functions & 32)) || fail "Motif functions: $functions"
((!(decorations & (1 | 32 | 64)))) || fail "Motif decorations: $decorations"

eval "$(xdotool getwindowgeometry --shell "$dialog")"
hints=$(property WM_NORMAL_HINTS)
# shellcheck disable=SC2153 # the eval above sets WIDTH and HEIGHT
grep -q "minimum size: $WIDTH by $HEIGHT" <<<"$hints" || fail "can shrink below ${WIDTH}x$HEIGHT: $hints"
grep -q "maximum size: $WIDTH by $HEIGHT" <<<"$hints" || fail "can grow beyond ${WIDTH}x$HEIGHT: $hints"

# The dialog is laid out for about 222 x 130 pixels; GTK's controls need a little more room.
((WIDTH >= 150 && WIDTH <= 330 && HEIGHT >= 90 && HEIGHT <= 220)) || fail "size ${WIDTH}x$HEIGHT"
centre_x=$((X + WIDTH / 2)) centre_y=$((Y + HEIGHT / 2))
((centre_x >= 511 && centre_x <= 513 && centre_y >= 383 && centre_y <= 385)) ||
  fail "not centred: ${WIDTH}x$HEIGHT at $X,$Y"
echo "ok: ${WIDTH}x$HEIGHT at $X,$Y"
