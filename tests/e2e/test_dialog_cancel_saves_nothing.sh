#!/usr/bin/env bash
# ｷｬﾝｾﾙ and Escape end the dialog with status 0 and save nothing, even after the width and the
# mode were changed: a missing settings file stays missing, an existing one stays byte-identical.
source "$(dirname "$0")/lib.sh"
start_display

TITLE='ﾊﾟﾐﾛの設定'

# The test display has no accessibility bus; GTK must not warn about it, so that anything on
# stderr is a fault of kivsaver's.
export NO_AT_BRIDGE=1

# Fails unless kivsaver ends with status 0 and writes nothing to stderr.
expect_clean_exit() {
  local what=$1 status
  status=$(wait_exit "$KIV_PID")
  [ "$status" = 0 ] || fail "$what: ended with '$status'; stderr: $(cat "$E2E_TMP/stderr")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$what: wrote to stderr: $(cat "$E2E_TMP/stderr")"
}

# Clicks the dialog at a point given in per cent of its width and height.
click_at() {
  local size width height
  size=$(xwininfo -id "$dialog")
  width=$(awk '/Width:/ { print $2 }' <<<"$size")
  height=$(awk '/Height:/ { print $2 }' <<<"$size")
  xdotool mousemove --window "$dialog" $((width * $1 / 100)) $((height * $2 / 100)) click 1
}

# Where the layout puts the controls, in per cent of the dialog's size.
declare -A place=([xor]='70 57' [cancel]='80 87')

# How the dialog is ended | whether a settings file exists before
cases=('click|stored' 'click|none' 'escape|stored' 'escape|none')

for case in "${cases[@]}"; do
  IFS='|' read -r how store <<<"$case"
  rm -rf "$(dirname "$SETTINGS")"
  if [ "$store" = stored ]; then
    mkdir -p "$(dirname "$SETTINGS")"
    printf '[Setting]\nLineWidth=  7 \nDrawMode=1\nInit=Initialized\n' >"$SETTINGS"
    cp "$SETTINGS" "$E2E_TMP/before"
  fi

  start_kivsaver /c
  dialog=$(wait_window "$TITLE")
  xdotool windowfocus --sync "$dialog"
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

  if [ "$store" = stored ]; then
    cmp -s "$E2E_TMP/before" "$SETTINGS" || fail "[$case] the settings changed: $(cat "$SETTINGS")"
  elif [ -e "$SETTINGS" ]; then
    fail "[$case] a settings file was written: $(cat "$SETTINGS")"
  fi
done
echo "ok: ${#cases[@]} ways to cancel"
