#!/usr/bin/env bash
# At every scale, fractional ones included, and turned a quarter, the saver's pictures have
# exactly the output's pixel size and the compositor shows them pixel for pixel: a frame held
# still (SIGSTOP) holds black and the colours of one of the saver's own figures, and no colour
# blended from them, which scaling the picture would make. The figures come from a fixed seed,
# and the replay tool gives their colours.
source "$(dirname "$0")/lib.sh"
: "${KIVSAVER_TRACE:?KIVSAVER_TRACE must name kivsaver-trace}"
: "${FIXED_SEED:?FIXED_SEED must name the fixed-seed library}"

# A size whose logical size is whole at every scale below: 960 and 540 divide by 1.25, 1.5, 2
# and 3. At other sizes the compositor's own logical size is rounded, and it draws the surface a
# pixel short of the output whatever the picture.
OUTPUT_SIZE=960x540
SEED=424242
PEN=3

# Fails unless every picture the protocol log $1 shows the saver making is $2 (WxH) pixels.
expect_picture_sizes() {
  local sizes
  sizes=$(sed -n 's/.*create_buffer(new id wl_buffer@[0-9]*, 0, \([0-9]*\), \([0-9]*\),.*/\1x\2/p' \
    "$1" | sort -u | tr '\n' ' ')
  [ "$sizes" = "$2 " ] || fail "pictures of ${sizes:-no size} made, not only $2"
}

# Holds the saver still and takes the output's frame once the compositor shows its last picture:
# two screenshots in a row the same. Sets FIGURES to the saver's pictures committed by then.
frozen_frame() {
  local i
  kill -STOP "$KIV_PID"
  screenshot HEADLESS-1 "$E2E_TMP/frozen.png"
  for ((i = 0; i < 100; i++)); do
    screenshot HEADLESS-1 "$E2E_TMP/again.png"
    cmp -s "$E2E_TMP/frozen.png" "$E2E_TMP/again.png" && break
    mv "$E2E_TMP/again.png" "$E2E_TMP/frozen.png"
  done
  FIGURES=$(grep -c 'wl_surface@[0-9]*\.attach(wl_buffer@' "$E2E_TMP/stderr")
  kill -CONT "$KIV_PID"
}

# Fails unless the colours of the PNG file $1 are black and those of figure $2 or, when the
# saver was stopped between handing over a picture and committing it, of the figure before, of
# the fixed seed's figures at WxH $3.
expect_figure_colours() {
  convert "$1" -format %c histogram:info:- >"$E2E_TMP/colours"
  "$KIVSAVER_TRACE" --size "$3" --pen "$PEN" --figures "$2" --seed "$SEED" >"$E2E_TMP/trace"
  python3 - "$E2E_TMP/colours" "$E2E_TMP/trace" "$2" <<'PY' || fail "$1: colours of no figure"
import re, sys
shown = set()
for line in open(sys.argv[1]):
    match = re.search(r"#([0-9A-F]{6})", line)
    shown.add(match.group(1))
figures = []
for line in open(sys.argv[2]):
    if line.startswith("clear"):
        figures.append({"000000"})
    else:
        colour = int(line.split()[5])  # red in the low byte
        figures[-1].add(f"{colour & 0xFF:02X}{colour >> 8 & 0xFF:02X}{colour >> 16 & 0xFF:02X}")
last = int(sys.argv[3])
for number in (last, last - 1):
    if number >= 1 and shown <= figures[number - 1]:
        print(f"the frame is figure {number}: {len(shown)} colours, all its own")
        sys.exit(0)
for number in (last, last - 1):
    if number >= 1:
        strange = sorted(shown - figures[number - 1])
        print(f"figure {number}: {len(strange)} colours of its own missing, such as {strange[:5]}")
sys.exit(1)
PY
}

store_pen "$PEN" 1
# Scale, transform, and the picture's size: the output's mode, turned with the output.
for case in "1.25 normal 960x540" "1.5 normal 960x540" "2 normal 960x540" "3 normal 960x540" \
  "1.5 90 540x960"; do
  read -r scale transform size <<<"$case"
  start_compositor "output HEADLESS-1 scale $scale transform $transform"
  start_keyboard
  KIV_COMMAND=(env WAYLAND_DEBUG=client LD_PRELOAD="$FIXED_SEED" KIV_BENCH_SEED="$SEED" "$KIVSAVER")
  start_kivsaver /s
  wait_saver_shown HEADLESS-1
  frozen_frame
  expect_picture_sizes "$E2E_TMP/stderr" "$size"
  expect_figure_colours "$E2E_TMP/frozen.png" "$FIGURES" "$size"
  press_key a
  expect_exit "a key"
  stop_compositor
  echo "ok: scale $scale, transform $transform: pictures of $size, shown pixel for pixel"
done
