#!/usr/bin/env bash
# The stored LineWidth is the pen's width: a pen 40 pixels wide draws strokes broad enough to hold
# a 7 x 7 square, one of 1 does not. A width below 1 draws 1 pixel wide. (How much of the screen a
# figure inks varies too much from figure to figure to tell widths apart.)
source "$(dirname "$0")/lib.sh"
start_display 640x480
mkdir -p "$(dirname "$SETTINGS")"

SHOTS=8

# The value at this fraction of the way up the sorted numbers on stdin.
quantile() {
  sort -g | awk -v q="$1" '{ v[NR] = $1 } END { i = int(q * NR + 0.999); print v[i < 1 ? 1 : i] }'
}

# Runs the saver with this LineWidth on black and takes screenshots while the figures come and
# go. Each screenshot may catch a figure anywhere between its first and its last segment, so
# sets INKED to the upper quartile of the share of the screen that is not black, and THICK to the
# median share of the inked pixels that keep a 7 x 7 square of ink around them.
sample_pen() {
  local width=$1 shot shots=()
  printf '[Setting]\nLineWidth=%s\nDrawMode=1\nInit=Initialized\n' "$width" >"$SETTINGS"
  start_kivsaver /s
  wait_window kiv >/dev/null
  for ((shot = 0; shot < SHOTS; shot++)); do
    sleep 0.25
    # Held still, the saver leaves the X server free to answer at once.
    kill -STOP "$KIV_PID"
    import -window root "$E2E_TMP/shot$shot.png"
    kill -CONT "$KIV_PID"
    shots+=("$E2E_TMP/shot$shot.png")
  done
  xdotool key a
  [ "$(wait_exit "$KIV_PID")" = 0 ] || fail "LineWidth $width: the saver did not end on a key"
  [ ! -s "$E2E_TMP/stderr" ] || fail "LineWidth $width: printed $(cat "$E2E_TMP/stderr")"

  convert "${shots[@]}" -fill white +opaque '#000000' -format '%[fx:mean]\n' info: \
    >"$E2E_TMP/inked"
  convert "${shots[@]}" -fill white +opaque '#000000' -morphology Erode Square:3 \
    -format '%[fx:mean]\n' info: >"$E2E_TMP/eroded"
  INKED=$(quantile 0.75 <"$E2E_TMP/inked")
  THICK=$(paste -d' ' "$E2E_TMP/inked" "$E2E_TMP/eroded" |
    awk '{ print ($1 > 0 ? $2 / $1 : 0) }' | quantile 0.5)
  echo "LineWidth $width: inked $INKED, thick $THICK"
}

# True when the awk condition on a and b holds.
holds() {
  awk -v a="$2" -v b="${3:-0}" "BEGIN { exit !($1) }"
}

sample_pen 1
holds 'a <= 0.3' "$THICK" || fail "a pen 1 pixel wide drew broad strokes"

sample_pen 40
holds 'a >= 0.6' "$THICK" || fail "a pen 40 pixels wide drew thin strokes"

sample_pen -20
holds 'a <= 0.3' "$THICK" || fail "a pen of width -20 drew broad strokes"
holds 'a > 0' "$INKED" || fail "a pen of width -20 drew nothing"
echo "ok: the pen is as wide as stored"
