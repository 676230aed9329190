#!/usr/bin/env bash
# At every scale, fractional ones included, and turned a quarter, the saver's pictures have
# exactly the output's pixel size and the compositor shows them pixel for pixel: a frame held
# still (SIGSTOP) holds black and the colours of one of the saver's own figures, and no colour
# blended from them, which scaling the picture would make. The figures come from a fixed seed,
# and the replay tool gives their colours. Throughout, each picture is handed over at a frame the
# compositor asked for, although the saver draws the next one ahead.
source "$(dirname "$0")/lib.sh"
: "${KIVSAVER_TRACE:?KIVSAVER_TRACE must name kivsaver-trace}"
: "${FIXED_SEED:?FIXED_SEED must name the fixed-seed library}"

# A size whose logical size is whole at every scale below: 960 and 540 divide by 1.25, 1.5, 2
# and 3. At other sizes the compositor's own logical size is rounded, and it draws the surface a
# pixel short of the output whatever the picture.
OUTPUT_SIZE=960x540
SEED=424242
PEN=3

# Fails unless every picture the saver hands over in the protocol log $1 has the pixel size of
# the output's mode at that moment, turned with the output (its description counts from the
# wl_output.done that ends it), and the last one the size $2 (WxH).
expect_current_sizes() {
  python3 - "$1" "$2" <<'PY' || fail "a picture of another size than the output's"
import re, sys
sizes, pending, current, last = {}, {}, None, None
for line in open(sys.argv[1]):
    if m := re.search(r"create_buffer\(new id wl_buffer@(\d+), 0, (\d+), (\d+),", line):
        sizes[m[1]] = (int(m[2]), int(m[3]))
    elif m := re.search(r"wl_output@\d+\.mode\((\d+), (\d+), (\d+),", line):
        if int(m[1]) & 1:
            pending["mode"] = (int(m[2]), int(m[3]))
    elif m := re.search(r"wl_output@\d+\.geometry\(.*, (\d+)\)$", line.strip()):
        pending["transform"] = int(m[1])
    elif re.search(r"wl_output@\d+\.done\(\)", line):
        width, height = pending["mode"]
        current = (height, width) if pending.get("transform", 0) % 2 else (width, height)
    elif m := re.search(r"wl_surface@\d+\.attach\(wl_buffer@(\d+),", line):
        last = sizes[m[1]]
        if last != current:
            sys.exit(f"a picture of {last} while the output had {current}")
if last is None or "%dx%d" % last != sys.argv[2]:
    sys.exit(f"the last picture is {last}, not {sys.argv[2]}")
PY
}

# Fails unless, in the protocol log $1, the saver hands each surface a picture only at a frame
# the compositor asked for: one picture per frame callback, none queued ahead. The first picture,
# and the first after the compositor described the surface or its output anew (a new size or
# scale is shown at once), need none.
expect_one_figure_per_frame() {
  python3 - "$1" <<'PY' || fail "a picture handed over without a frame to show it"
import re, sys
callbacks, asked, described, attached, shown = {}, {}, False, {}, 0
for line in open(sys.argv[1]):
    if m := re.search(r"wl_surface@(\d+)\.frame\(new id wl_callback@(\d+)\)", line):
        callbacks[m[2]] = m[1]
    elif m := re.search(r"wl_callback@(\d+)\.done\(", line):
        if m[1] in callbacks:
            asked[callbacks.pop(m[1])] = True
    elif re.search(r"\.(configure|done|preferred_scale)\(", line) and "->" not in line:
        described = True
    elif m := re.search(r"wl_surface@(\d+)\.attach\(wl_buffer@", line):
        attached[m[1]] = True
    elif m := re.search(r"wl_surface@(\d+)\.commit\(\)", line):
        surface = m[1]
        if not attached.pop(surface, False):
            continue
        if surface in asked and not asked[surface] and not described:
            sys.exit(f"wl_surface@{surface} was handed a picture with no frame asked for: {line.strip()}")
        asked[surface] = False
        described = False
        shown += 1
print(f"{shown} pictures, each at a frame the compositor asked for")
PY
}

# Holds the saver still and takes the output's frame once the compositor shows its last picture:
# two screenshots in a row the same. Sets FIGURES to the saver's pictures committed by then.
frozen_frame() {
  local end=$((SECONDS + E2E_PATIENCE))
  kill -STOP "$KIV_PID"
  screenshot HEADLESS-1 "$E2E_TMP/frozen.png"
  while ((SECONDS < end)); do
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
  # Set once the compositor shows its wallpaper: sway 1.10 draws it scaled from one pixel,
  # which blurs it at fractional scales.
  start_compositor
  swaymsg output HEADLESS-1 scale "$scale" transform "$transform" >/dev/null ||
    fail "sway did not take scale $scale, transform $transform"
  start_keyboard
  KIV_COMMAND=(env WAYLAND_DEBUG=client LD_PRELOAD="$FIXED_SEED" KIV_BENCH_SEED="$SEED" "$KIVSAVER")
  start_kivsaver /s
  wait_saver_shown HEADLESS-1
  frozen_frame
  expect_current_sizes "$E2E_TMP/stderr" "$size"
  expect_one_figure_per_frame "$E2E_TMP/stderr"
  expect_figure_colours "$E2E_TMP/frozen.png" "$FIGURES" "$size"
  press_key a
  expect_exit "a key"
  stop_compositor
  echo "ok: scale $scale, transform $transform: pictures of $size, shown pixel for pixel"
done

# The output's scale and mode changed while the saver runs: each picture has the output's size
# at that moment, and the saver draws on at the new one.
start_compositor
swaymsg output HEADLESS-1 scale 1.5 >/dev/null || fail "sway did not take scale 1.5"
start_keyboard
KIV_COMMAND=(env WAYLAND_DEBUG=client "$KIVSAVER")
start_kivsaver /s
wait_saver_shown HEADLESS-1
for change in "scale 2 960x540" "resolution 800x600 800x600" "scale 1.25 800x600"; do
  read -r what value size <<<"$change"
  swaymsg output HEADLESS-1 "$what" "$value" >/dev/null || fail "sway did not take $what $value"
  wait_saver_shown HEADLESS-1
  [ "$(convert "$E2E_TMP/shot.png" -format %wx%h info:)" = "$size" ] ||
    fail "the output is not $size after $what $value"
  frozen_frame
  expect_current_sizes "$E2E_TMP/stderr" "$size"
  expect_one_figure_per_frame "$E2E_TMP/stderr"
  echo "ok: after $what $value, pictures of $size"
done
press_key a
expect_exit "a key"
