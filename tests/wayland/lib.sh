# shellcheck shell=bash
# Shared set-up for the Wayland tests: a headless compositor of the test's own, run as a throwaway
# user (sway refuses root), with the tools that stand in for a user: grim for screenshots, wtype
# for keys and our virtual_pointer for the mouse. Source it, then call start_compositor. The saver
# runs as the test's own user, with the folders of tests/e2e/lib.sh.
#
# COMPOSITOR names the compositor: sway (the default) or labwc. With KIV_DEBIAN13 set, it is the
# one of the Debian 13 root (tests/debian13/lib.sh), which the saver built here then meets.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
# The tests name the displays they mean; the machine's own X display must not take part.
unset DISPLAY
COMPOSITOR=${COMPOSITOR:-sway}

for tool in grim wtype; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 77
  fi
done
if [ -n "${KIV_DEBIAN13:-}" ]; then
  source "$(dirname "${BASH_SOURCE[0]}")/../debian13/lib.sh"
  debian13_require
  [ -x "$DEBIAN13_ROOT/usr/bin/$COMPOSITOR" ] || fail "the Debian 13 root has no $COMPOSITOR"
elif ! command -v "$COMPOSITOR" >/dev/null; then
  echo "SKIP: $COMPOSITOR is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
# sway answers the tests' questions about its outputs and inputs.
if [ "$COMPOSITOR" = sway ] && ! command -v swaymsg >/dev/null; then
  echo "SKIP: swaymsg is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi

# The compositor's user: nobody, when the tests run as root.
COMPOSITOR_USER=$(id -u)
[ "$COMPOSITOR_USER" = 0 ] && COMPOSITOR_USER=65534
# The wallpaper, a colour the saver must leave nowhere on the screen.
WALLPAPER='#FF00FF'
WALLPAPER_RGB='255,0,255'
# The colour of a window of another client, which the saver must hide too.
WINDOW_RGB='0,255,255'
# The first output's size.
OUTPUT_SIZE=1024x768

# The compositor's folders must be reachable by its user through the test's folder.
chmod 711 "$E2E_TMP"

# Every compositor the test started; each is ended, and waited for, before anything else goes.
COMPOSITOR_PIDS=()
wayland_cleanup() {
  local pid i
  for pid in "${COMPOSITOR_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || continue
    for ((i = 0; i < 50; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
  done
  if [ -n "${KIV_DEBIAN13:-}" ]; then debian13_cleanup; fi
  e2e_cleanup
}
trap wayland_cleanup EXIT

# How a compositor is started: as its user, with nothing of the test's environment but its
# folders and the variables given after it, so that a DISPLAY or WAYLAND_DISPLAY of the machine's
# cannot leak in.
COMPOSITOR_PREFIX=(env -i HOME="$E2E_TMP/compositor-home"
  XDG_RUNTIME_DIR="$E2E_TMP/compositor-runtime" PATH=/usr/bin:/bin)

# Starts the compositor, the command $2... with the environment assignments first, as env takes
# them, in the background; its output goes to the file $1. Sets COMPOSITOR_PID to the process
# of the compositor itself, which a signal then reaches.
launch_compositor() {
  local log=$1
  shift
  if [ -n "${KIV_DEBIAN13:-}" ]; then
    debian13_start "$COMPOSITOR_USER" "$log" "${COMPOSITOR_PREFIX[@]}" "$@"
    COMPOSITOR_PID=$DEBIAN13_PID
    return 0
  fi
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid="$COMPOSITOR_USER" --regid="$COMPOSITOR_USER" --clear-groups \
      "${COMPOSITOR_PREFIX[@]}" "$@" >"$log" 2>&1 &
  else
    "${COMPOSITOR_PREFIX[@]}" "$@" >"$log" 2>&1 &
  fi
  COMPOSITOR_PID=$!
  COMPOSITOR_PIDS+=("$COMPOSITOR_PID")
}

# Prepares a fresh home and private runtime folder for a compositor.
make_compositor_folders() {
  local folder
  for folder in "$E2E_TMP/compositor-home" "$E2E_TMP/compositor-runtime"; do
    rm -rf "$folder"
    mkdir -m 700 "$folder"
    if [ "$(id -u)" = 0 ]; then chown "$COMPOSITOR_USER:$COMPOSITOR_USER" "$folder"; fi
  done
}

# Waits up to 10 seconds for the compositor to create its Wayland socket; prints its path.
wait_wayland_socket() {
  local what=$1 log=$2 socket i
  for ((i = 0; i < 100; i++)); do
    socket=$(find "$E2E_TMP/compositor-runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    if [ -n "$socket" ]; then
      echo "$socket"
      return 0
    fi
    sleep 0.1
  done
  fail "$what did not start: $(cat "$log")"
}

# Starts the headless COMPOSITOR with one output, HEADLESS-1, of OUTPUT_SIZE showing the
# wallpaper; sway also takes any further configuration lines given. Exports WAYLAND_DISPLAY (an
# absolute path, which lets the test's user reach it). Sets COMPOSITOR_PID.
start_compositor() {
  "start_$COMPOSITOR" "$@"
}

# Starts headless sway as start_compositor does; exports SWAYSOCK too.
start_sway() {
  local config="$E2E_TMP/sway.config" line i
  make_compositor_folders
  {
    # No key bindings at all: every key goes to the focused client.
    echo "xwayland disable"
    echo "output HEADLESS-1 resolution $OUTPUT_SIZE position 0 0"
    echo "output * bg $WALLPAPER solid_color"
    for line in "$@"; do echo "$line"; done
  } >"$config"
  chmod 644 "$config"
  launch_compositor "$E2E_TMP/sway.log" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$config"
  WAYLAND_DISPLAY=$(wait_wayland_socket sway "$E2E_TMP/sway.log")
  export WAYLAND_DISPLAY
  for ((i = 0; i < 100; i++)); do
    SWAYSOCK=$(find "$E2E_TMP/compositor-runtime" -maxdepth 1 -type s -name 'sway-ipc.*' |
      head -n 1)
    if [ -n "$SWAYSOCK" ] && SWAYSOCK=$SWAYSOCK swaymsg -t get_outputs >/dev/null 2>&1; then
      export SWAYSOCK
      wait_wallpaper HEADLESS-1
      return 0
    fi
    sleep 0.1
  done
  fail "sway does not answer: $(cat "$E2E_TMP/sway.log")"
}

# Starts headless labwc as start_compositor does: no key bindings, so that every key goes to the
# focused client, and swaybg for the wallpaper. labwc takes no output settings of its own: its
# start-up commands set the output's size with wlr-randr. The wallpaper is a tiled picture: a
# plain colour is one pixel that the compositor scales, blurred towards black at the edges.
start_labwc() {
  local config="$E2E_TMP/labwc" i width height
  make_compositor_folders
  mkdir -p "$config"
  printf '<?xml version="1.0"?>\n<labwc_config><keyboard/></labwc_config>\n' >"$config/rc.xml"
  convert -size 64x64 "xc:$WALLPAPER" "$config/wallpaper.png"
  printf 'wlr-randr --output HEADLESS-1 --custom-mode %s\nswaybg -m tile -i %q &\n' \
    "$OUTPUT_SIZE" "$config/wallpaper.png" >"$config/autostart"
  chmod -R a+rX "$config"
  launch_compositor "$E2E_TMP/labwc.log" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 labwc -C "$config"
  WAYLAND_DISPLAY=$(wait_wayland_socket labwc "$E2E_TMP/labwc.log")
  export WAYLAND_DISPLAY
  for ((i = 0; i < 100; i++)); do
    if grim -o HEADLESS-1 "$E2E_TMP/shot.png" 2>/dev/null; then
      read -r width height <<<"$(convert "$E2E_TMP/shot.png" -format '%w %h' info:)"
      [ "${width}x$height" = "$OUTPUT_SIZE" ] && break
    fi
    sleep 0.1
  done
  [ "${width:-}x${height:-}" = "$OUTPUT_SIZE" ] ||
    fail "labwc's output is not $OUTPUT_SIZE: $(cat "$E2E_TMP/labwc.log")"
  wait_wallpaper HEADLESS-1
}

# Adds the headless output $1 (HEADLESS-2, HEADLESS-3 ... in the order they are made), set up
# by the configuration's lines for it, and waits until it shows the wallpaper.
add_output() {
  local i
  swaymsg create_output >/dev/null || fail "swaymsg create_output failed"
  for ((i = 0; i < 100; i++)); do
    swaymsg -r -t get_outputs | grep -qF "\"name\": \"$1\"" && break
    sleep 0.05
  done
  wait_wallpaper "$1"
}

# Starts Weston, which offers no layer shell, headless; exports WAYLAND_DISPLAY. Sets
# COMPOSITOR_PID.
start_weston() {
  make_compositor_folders
  launch_compositor "$E2E_TMP/weston.log" weston --backend=headless-backend.so \
    --socket=wayland-weston
  WAYLAND_DISPLAY=$(wait_wayland_socket weston "$E2E_TMP/weston.log")
  export WAYLAND_DISPLAY
}

# Takes a screenshot of output $1 (default: the whole layout) into $E2E_TMP/shot.png, or into
# the file $2.
screenshot() {
  local file=${2:-$E2E_TMP/shot.png}
  grim ${1:+-o "$1"} "$file" 2>"$E2E_TMP/grim.log" || fail "grim failed: $(cat "$E2E_TMP/grim.log")"
}

# How many pixels of the PNG file $1 have the colour $2 (R,G,B).
pixels_of_colour() {
  convert "$1" -format %c histogram:info:- | awk -v rgb="($2)" '$2 == rgb { n = $1 } END { print n + 0 }'
}

# The most frequent colour of the PNG file $1, as #RRGGBB.
top_colour() {
  convert "$1" -format %c histogram:info:- | sort -rn | awk 'NR == 1 { print $3 }'
}

# Number of distinct colours in the PNG file $1.
colour_count() {
  convert "$1" -format %k info:
}

# Waits until output $1 shows the wallpaper over a tenth of it at least, as it does before the
# saver and after it.
wait_wallpaper() {
  local i width height
  for ((i = 0; i < 50; i++)); do
    screenshot "$1"
    read -r width height <<<"$(convert "$E2E_TMP/shot.png" -format '%w %h' info:)"
    [ "$(pixels_of_colour "$E2E_TMP/shot.png" "$WALLPAPER_RGB")" -ge $((width * height / 10)) ] &&
      return 0
    sleep 0.1
  done
  fail "output $1 does not show the wallpaper"
}

# Counts in the PNG file $1, on one line: its distinct colours, its pixels of the wallpaper and
# its pixels of the window's colour.
shot_counts() {
  convert "$1" -format %c histogram:info:- |
    awk -v wallpaper="($WALLPAPER_RGB)" -v window="($WINDOW_RGB)" '
      { colours++ }
      $2 == wallpaper { on_wallpaper = $1 + 0 }
      $2 == window { on_window = $1 + 0 }
      END { print colours + 0, on_wallpaper + 0, on_window + 0 }'
}

# Waits up to $2 seconds (default 20) until output $1 shows the saver: figures in several
# colours, and nothing of the wallpaper or of a window. Screenshots are taken while the
# compositor composes frames, so the first frames of a surface that appears may still miss.
wait_saver_shown() {
  local output=$1 limit=${2:-20} counts=- colours wallpaper window
  local end=$((SECONDS + limit))
  while ((SECONDS < end)); do
    screenshot "$output"
    counts=$(shot_counts "$E2E_TMP/shot.png")
    read -r colours wallpaper window <<<"$counts"
    [ "$colours" -ge 8 ] && [ "$wallpaper" = 0 ] && [ "$window" = 0 ] && return 0
    if [ -n "${KIV_PID:-}" ] && ! kill -0 "$KIV_PID" 2>/dev/null; then
      fail "the saver ended: status $(wait_exit "$KIV_PID"), $(cat "$E2E_TMP/stderr")"
    fi
    sleep 0.1
  done
  fail "output $output does not show the saver: colours, wallpaper and window pixels: $counts"
}

# Opens a window of another client, showing a picture in WINDOW_RGB, and waits until it shows.
start_window() {
  local i
  convert -size 64x64 "xc:rgb($WINDOW_RGB)" "$E2E_TMP/window.png"
  weston-image "$E2E_TMP/window.png" >"$E2E_TMP/window.log" 2>&1 &
  E2E_CHILDREN+=("$!")
  for ((i = 0; i < 50; i++)); do
    screenshot
    [ "$(pixels_of_colour "$E2E_TMP/shot.png" "$WINDOW_RGB")" -gt 0 ] && return 0
    sleep 0.1
  done
  fail "the window did not appear: $(cat "$E2E_TMP/window.log")"
}

# Starts the test's pointer device; pointer_command then sends it commands.
start_pointer() {
  local i
  : "${VIRTUAL_POINTER:?VIRTUAL_POINTER must name the virtual_pointer test program}"
  rm -f "$E2E_TMP/pointer.in"
  mkfifo "$E2E_TMP/pointer.in"
  "$VIRTUAL_POINTER" <"$E2E_TMP/pointer.in" >"$E2E_TMP/pointer.out" 2>"$E2E_TMP/pointer.err" &
  E2E_CHILDREN+=("$!")
  exec {POINTER_FD}>"$E2E_TMP/pointer.in"
  POINTER_ANSWERS=0
  for ((i = 0; i < 100; i++)); do
    grep -qx ready "$E2E_TMP/pointer.out" && return 0
    sleep 0.05
  done
  fail "the virtual pointer did not start: $(cat "$E2E_TMP/pointer.err")"
}

# Sends one command to the pointer device and waits until the compositor has handled it.
pointer_command() {
  local i
  echo "$*" >&"$POINTER_FD"
  POINTER_ANSWERS=$((POINTER_ANSWERS + 1))
  for ((i = 0; i < 200; i++)); do
    [ "$(grep -cx ok "$E2E_TMP/pointer.out")" -ge "$POINTER_ANSWERS" ] && return 0
    sleep 0.02
  done
  fail "the virtual pointer did not answer '$*': $(cat "$E2E_TMP/pointer.err")"
}

# The size of the output layout, "WIDTH HEIGHT": the box around every output.
layout_size() {
  if [ "$COMPOSITOR" != sway ]; then
    screenshot
    convert "$E2E_TMP/shot.png" -format '%w %h\n' info:
    return 0
  fi
  swaymsg -r -t get_outputs | python3 -c '
import json, sys
rects = [o["rect"] for o in json.load(sys.stdin) if o["active"]]
print(max(r["x"] + r["width"] for r in rects), max(r["y"] + r["height"] for r in rects))'
}

# Whether the compositor tells a surface that appears under the resting pointer that the pointer
# is there. sway 1.10 (Debian 13) tells it only at the pointer's next move.
pointer_entered_on_map() {
  [ "$COMPOSITOR" != sway ] || [ -z "${KIV_DEBIAN13:-}" ]
}

# Moves the pointer to X,Y of the output layout (in its logical pixels).
pointer_to() {
  # shellcheck disable=SC2046 # two numbers
  pointer_command abs "$1" "$2" $(layout_size)
}

# Creates a keyboard that stays while the test runs, so that the saver finds one on the seat
# when it starts (headless sway has none), as on a real desktop. Keys typed by wtype later come
# from keyboards of their own, and reach the focused client all the same.
start_keyboard() {
  local i
  rm -f "$E2E_TMP/keyboard.in"
  mkfifo "$E2E_TMP/keyboard.in"
  wtype - <"$E2E_TMP/keyboard.in" >"$E2E_TMP/keyboard.log" 2>&1 &
  E2E_CHILDREN+=("$!")
  # Held open for the test's life: at the end of its input wtype would go, and its keyboard too.
  # shellcheck disable=SC2034
  exec {KEYBOARD_FD}>"$E2E_TMP/keyboard.in"
  for ((i = 0; i < 100; i++)); do
    if [ "$COMPOSITOR" = sway ]; then
      swaymsg -r -t get_inputs | grep -q '"type": "keyboard"' && return 0
    else
      "${VIRTUAL_POINTER:?}" --has-keyboard && return 0
    fi
    sleep 0.05
  done
  fail "no keyboard on the seat: $(cat "$E2E_TMP/keyboard.log")"
}

# Presses and releases the key $1 (an XKB name such as a or Return).
press_key() {
  wtype -k "$1" 2>"$E2E_TMP/wtype.log" || fail "wtype -k $1 failed: $(cat "$E2E_TMP/wtype.log")"
}

# Writes the settings with this LineWidth and DrawMode, as the saver's first run leaves them.
store_pen() {
  mkdir -p "$(dirname "$SETTINGS")"
  printf '[Setting]\nLineWidth=%s\nDrawMode=%s\nInit=Initialized\n' "$1" "$2" >"$SETTINGS"
}

# Fails unless the saver is still running; $1 says after what.
expect_running() {
  kill -0 "$KIV_PID" 2>/dev/null ||
    fail "the saver ended after $1 (status $(wait_exit "$KIV_PID"); $(cat "$E2E_TMP/stderr"))"
}

# Fails unless the saver ends within 5 seconds with status $2 (default 0); $1 says on what.
expect_exit() {
  local status
  status=$(wait_exit "$KIV_PID")
  [ "$status" = "${2:-0}" ] || fail "$1: status $status, not ${2:-0}; stderr: $(cat "$E2E_TMP/stderr")"
}

# Gives the saver time to take the input just sent: nothing shows that it has done so until it
# ends, and a check that it did not end can only wait.
let_saver_handle_input() {
  sleep 0.5
}
