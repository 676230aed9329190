#!/usr/bin/env bash
# Draws the program's icon, src/platform/win32/kivsaver.ico: one of the saver's figures, a
# two-frequency curve in cycling colours on black, at the sizes Windows asks for; and the same
# icon as PNG files for the Linux desktop's icon theme, packaging/linux/icons/kivsaver-SIZE.png.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Segments of cos(2t), sin(3t) around the centre of a 256-pixel square, each in the next colour.
awk 'BEGIN {
  print "stroke-linecap round"
  pi = 3.14159265358979; n = 90; r = 100; c = 128
  for (i = 0; i < n; i++) {
    t0 = 2 * pi * i / n; t1 = 2 * pi * (i + 1) / n
    red = int(127.5 * (1 - cos(pi * i / n * 2)))
    green = int(127.5 * (1 - cos(pi * i / n * 2 + 2.1)))
    blue = int(127.5 * (1 - cos(pi * i / n * 2 + 4.2)))
    printf "stroke rgb(%d,%d,%d) line %.2f,%.2f %.2f,%.2f\n", red, green, blue,
      c + r * cos(2 * t0), c + r * sin(3 * t0), c + r * cos(2 * t1), c + r * sin(3 * t1)
  }
}' >"$work/figure.mvg"

convert -size 256x256 xc:none -fill black -draw 'roundrectangle 4,4 251,251 36,36' \
  -fill none -strokewidth 14 -draw "$(cat "$work/figure.mvg")" "$work/icon.png"
for size in 16 24 32 48 64; do
  convert "$work/icon.png" -resize "${size}x${size}" "$work/icon-$size.png"
done
convert "$work"/icon-{16,24,32,48,64}.png "$work/icon.png" src/platform/win32/kivsaver.ico
echo "wrote src/platform/win32/kivsaver.ico"
# Without time stamps, so that the files change only when the picture does.
for size in 16 24 32 48 64 128 256; do
  convert "$work/icon.png" -resize "${size}x${size}" -strip \
    "packaging/linux/icons/kivsaver-$size.png"
done
echo "wrote packaging/linux/icons"
