#!/usr/bin/env bash
# On an output at scale 2 the saver draws at the output's full pixel size: a pen 1 pixel wide
# makes lines one device pixel wide there, as on an output at scale 1, where a picture drawn at
# the logical size and enlarged by the compositor would have none.
source "$(dirname "$0")/lib.sh"
start_compositor 'output HEADLESS-2 resolution 1024x768 position 1024 0 scale 2'
add_output HEADLESS-2
start_keyboard

SHOTS=5

# The share of the inked (not black) pixels of the PNG file $1 that have black on both sides,
# across or down: the body of a line one pixel wide. An enlarged picture has none.
thin_share() {
  local inked thin
  inked=$(convert "$1" -fill white +opaque '#000000' -format '%[fx:mean]' info:)
  thin=$(convert "$1" -fill white +opaque '#000000' \
    -morphology HitAndMiss '3x1:0,1,0;1x3:0,1,0' -format '%[fx:mean]' info:)
  awk -v inked="$inked" -v thin="$thin" 'BEGIN { print (inked > 0 ? thin / inked : 0) }'
}

# The median share of thin lines over screenshots of output $1, which must be $2 pixels.
median_thin_share() {
  local output=$1 size=$2 shot
  for ((shot = 0; shot < SHOTS; shot++)); do
    screenshot "$output" "$E2E_TMP/$output-$shot.png"
    [ "$(convert "$E2E_TMP/$output-$shot.png" -format %wx%h info:)" = "$size" ] ||
      fail "$output: a screenshot of another size than $size"
    thin_share "$E2E_TMP/$output-$shot.png"
  done | sort -g | awk -v n=$SHOTS 'NR == int((n + 1) / 2) { print }'
}

store_pen 1 1
start_kivsaver /s
wait_saver_shown HEADLESS-1
wait_saver_shown HEADLESS-2
for output in HEADLESS-1 HEADLESS-2; do
  share=$(median_thin_share "$output" 1024x768)
  echo "$output: $share of the inked pixels in lines one pixel wide"
  awk -v share="$share" 'BEGIN { exit !(share >= 0.05) }' ||
    fail "$output: the figures are not drawn at the output's pixel size (thin share $share)"
done
press_key a
expect_exit "a key"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr")"
echo "ok: both outputs drawn at their full pixel size"
