#!/usr/bin/env bash
# The stored DrawMode, rounded half to even, picks the background: 1 black, 2 white, any other
# integer the light grey of a plain window.
source "$(dirname "$0")/lib.sh"
start_display 640x480

black='#000000' white='#FFFFFF' grey='#F6F5F4'
# stored DrawMode|background
cases=(
  "1|$black"
  "2|$white"
  "3|$grey"
  "0|$grey"
  "-32768.5|$grey"
  " 2.5 |$white"
  "1.5|$white"
  ".5|$grey"
  "1e0|$black"
)

# Thin lines, so that the background stays the most frequent colour.
mkdir -p "$(dirname "$SETTINGS")"
for entry in "${cases[@]}"; do
  IFS='|' read -r mode expected <<<"$entry"
  printf '[Setting]\nLineWidth=1\nDrawMode=%s\nInit=Initialized\n' "$mode" >"$SETTINGS"
  expect_saver_background "DrawMode '$mode'" "$expected"
  echo "ok: DrawMode '$mode' on $expected"
done
