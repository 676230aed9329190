# shellcheck shell=bash
# Shared set-up for the Wayland tests: a headless compositor of the test's own, run as a throwaway
# user (sway refuses root), with the tools that stand in for a user: grim for screenshots, wtype
# for keys and our virtual_pointer for the mouse. Source it, then call start_compositor. The saver
# runs as the test's own user, with the folders of tests/e2e/lib.sh.
#
# COMPOSITOR names the compositor: sway (the default), labwc or kwin_wayland. With KIV_DEBIAN13
# set, it is the one of the Debian 13 root (tests/debian13/lib.sh), which the saver built here
# then meets.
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

# Waits for the compositor to create its Wayland socket; prints its path.
wait_wayland_socket() {
  local what=$1 log=$2 socket end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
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
# wallpaper; sway takes any further configuration lines given, labwc only the lines
# "output NAME resolution WxH position X Y" for the outputs that create_output adds. Exports WAYLAND_DISPLAY (an
# absolute path, which lets the test's user reach it). Sets COMPOSITOR_PID.
start_compositor() {
  "start_$COMPOSITOR" "$@"
}

# Starts headless sway as start_compositor does; exports SWAYSOCK too.
start_sway() {
  local config="$E2E_TMP/sway.config" line end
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
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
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
# Outputs beyond the first, made at the start and turned on by create_output, are given at the
# start too: labwc makes none later. Their settings, as wlr-randr takes them, by name.
declare -A LABWC_OUTPUTS=()
start_labwc() {
  local config="$E2E_TMP/labwc" line words off=() end width height
  make_compositor_folders
  for line in "$@"; do
    read -ra words <<<"$line"
    [ "${#words[@]}" = 7 ] && [ "${words[0]} ${words[2]} ${words[4]}" = 'output resolution position' ] ||
      fail "labwc takes no configuration line '$line'"
    LABWC_OUTPUTS[${words[1]}]="--custom-mode ${words[3]} --pos ${words[5]},${words[6]}"
    off+=(--output "${words[1]}" --off)
  done
  mkdir -p "$config"
  printf '<?xml version="1.0"?>\n<labwc_config><keyboard/></labwc_config>\n' >"$config/rc.xml"
  convert -size 64x64 "xc:$WALLPAPER" "$config/wallpaper.png"
  printf 'wlr-randr --output HEADLESS-1 --custom-mode %s --pos 0,0 %s\nswaybg -m tile -i %q &\n' \
    "$OUTPUT_SIZE" "${off[*]}" "$config/wallpaper.png" >"$config/autostart"
  chmod -R a+rX "$config"
  launch_compositor "$E2E_TMP/labwc.log" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=$((1 + $#)) labwc -C "$config"
  WAYLAND_DISPLAY=$(wait_wayland_socket labwc "$E2E_TMP/labwc.log")
  export WAYLAND_DISPLAY
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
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

# Ends the compositor started last and waits until it has gone, so that another can start.
stop_compositor() {
  local end=$((SECONDS + E2E_PATIENCE))
  kill "$COMPOSITOR_PID" 2>/dev/null || return 0
  while ((SECONDS < end)); do
    kill -0 "$COMPOSITOR_PID" 2>/dev/null || return 0
    sleep 0.05
  done
  fail "the compositor did not end"
}

# Starts a second sway nested in the first (its outputs are windows there, which can be closed as
# a monitor is unplugged), with one output WL-1 showing the wallpaper. Exports WAYLAND_DISPLAY
# and SWAYSOCK for the nested one and keeps the first one's in HOST_WAYLAND_DISPLAY and
# HOST_SWAYSOCK. Sets NESTED_PID.
start_nested_compositor() {
  local runtime="$E2E_TMP/nested-runtime" config="$E2E_TMP/nested.config" end
  mkdir -m 700 "$runtime"
  if [ "$(id -u)" = 0 ]; then chown "$COMPOSITOR_USER:$COMPOSITOR_USER" "$runtime"; fi
  printf 'xwayland disable\noutput * bg %s solid_color\n' "$WALLPAPER" >"$config"
  chmod 644 "$config"
  HOST_WAYLAND_DISPLAY=$WAYLAND_DISPLAY
  HOST_SWAYSOCK=$SWAYSOCK
  local host_prefix=("${COMPOSITOR_PREFIX[@]}") host_pid=$COMPOSITOR_PID
  COMPOSITOR_PREFIX=("${host_prefix[@]/#XDG_RUNTIME_DIR=*/XDG_RUNTIME_DIR=$runtime}")
  launch_compositor "$E2E_TMP/nested.log" WAYLAND_DISPLAY="$HOST_WAYLAND_DISPLAY" \
    WLR_BACKENDS=wayland WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$config"
  NESTED_PID=$COMPOSITOR_PID
  COMPOSITOR_PREFIX=("${host_prefix[@]}")
  COMPOSITOR_PID=$host_pid
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    WAYLAND_DISPLAY=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    SWAYSOCK=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)
    if [ -n "$WAYLAND_DISPLAY" ] && [ -n "$SWAYSOCK" ] &&
      SWAYSOCK=$SWAYSOCK swaymsg -t get_outputs >/dev/null 2>&1; then
      export WAYLAND_DISPLAY SWAYSOCK
      wait_wallpaper WL-1
      return 0
    fi
    sleep 0.1
  done
  fail "nested sway does not answer: $(cat "$E2E_TMP/nested.log")"
}

# Whether $E2E_TMP/shot.png shows the saver: figures of several colours, and neither wallpaper
# nor another window. Sets counts to the colour, wallpaper and window pixel counts.
shot_shows_saver() {
  local colours wallpaper window
  counts=$(shot_counts "$E2E_TMP/shot.png")
  read -r colours wallpaper window <<<"$counts"
  [ "$colours" -ge 8 ] && [ "$wallpaper" = 0 ] && [ "$window" = 0 ]
}

# Fails at once when the saver of start_kivsaver has ended, with its status and message.
fail_if_saver_ended() {
  if [ -n "${KIV_PID:-}" ] && ! kill -0 "$KIV_PID" 2>/dev/null; then
    fail "the saver ended: status $(wait_exit "$KIV_PID"), $(cat "$E2E_TMP/stderr")"
  fi
}

# Waits until the nested sway's output $1 shows the saver, as wait_saver_shown does, seen in its
# window on the host sway: screenshots of the nested sway's own outputs, taken while outputs
# come and go, make sway 1.7 crash now and then.
wait_nested_saver_shown() {
  local end=$((SECONDS + E2E_PATIENCE)) area counts=-
  while ((SECONDS < end)); do
    area=$(SWAYSOCK=$HOST_SWAYSOCK swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == "wlroots - " + sys.argv[1]:
        r, w = node["rect"], node["window_rect"]
        print("%d,%d %dx%d" % (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1")
    if [ -n "$area" ] && WAYLAND_DISPLAY=$HOST_WAYLAND_DISPLAY grim -g "$area" "$E2E_TMP/shot.png" \
      2>"$E2E_TMP/grim.log"; then
      shot_shows_saver && return 0
    fi
    fail_if_saver_ended
    sleep 0.1
  done
  fail "output $1 does not show the saver in its window: colours, wallpaper and window pixels: $counts"
}

# Plugs in an output of the nested sway, named WL-2, WL-3 ... in the order they are made.
plug_output() {
  swaymsg create_output >/dev/null && return 0
  kill -0 "$NESTED_PID" 2>/dev/null || fail "the nested sway ended: $(tail -n 5 "$E2E_TMP/nested.log")"
  fail "swaymsg create_output failed"
}

# Whether the nested sway has an output named $1.
has_output() {
  swaymsg -r -t get_outputs | grep -qF "\"name\": \"$1\""
}

# Unplugs the nested sway's output $1: closes its window in the host sway, and waits until the
# nested one has let it go and its window is gone from the host.
unplug_output() {
  local end=$((SECONDS + E2E_PATIENCE))
  SWAYSOCK=$HOST_SWAYSOCK swaymsg "[title=\"wlroots - $1\"] kill" >/dev/null ||
    fail "could not close the window of $1"
  while ((SECONDS < end)); do
    if ! has_output "$1" &&
      ! SWAYSOCK=$HOST_SWAYSOCK swaymsg -r -t get_tree | grep -qF "\"wlroots - $1\""; then
      return 0
    fi
    sleep 0.05
  done
  fail "$1 stays after its window was closed"
}

# Starts KWin (Plasma 6) on virtual outputs of OUTPUT_SIZE, $1 of them (default 1) side by
# side, in a session bus of its own, with its fake input open to any client. Its binary carries
# a file capability that a container may not grant: the root holds a copy without it. Its bus
# listens in the compositor's runtime folder, which goes with the test: by default it would
# listen in /tmp, and a KWin ended with its process namespace would leave that socket there.
start_kwin_wayland() {
  make_compositor_folders
  cat >"$E2E_TMP/kwin-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$E2E_TMP/compositor-runtime</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  chmod 644 "$E2E_TMP/kwin-bus.conf"
  launch_compositor "$E2E_TMP/kwin.log" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    dbus-run-session --config-file="$E2E_TMP/kwin-bus.conf" -- \
    /usr/local/lib/kivsaver/kwin_wayland --virtual \
    --width "${OUTPUT_SIZE%x*}" --height "${OUTPUT_SIZE#*x}" --output-count "${1:-1}" \
    --no-lockscreen --no-global-shortcuts --socket wayland-kwin
  WAYLAND_DISPLAY=$(wait_wayland_socket kwin_wayland "$E2E_TMP/kwin.log")
  export WAYLAND_DISPLAY
}

# Runs wlr-randr of the Debian 13 root with the arguments $@ on the compositor.
randr() {
  debian13_run "$COMPOSITOR_USER" env -i XDG_RUNTIME_DIR="$E2E_TMP/compositor-runtime" \
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" wlr-randr "$@" >"$E2E_TMP/randr.log" 2>&1 ||
    fail "wlr-randr $*: $(cat "$E2E_TMP/randr.log")"
}

# Adds the headless output $1 (HEADLESS-2, HEADLESS-3 ... in the order they are made), set up
# by the configuration's lines for it, and waits until the compositor lists it.
create_output() {
  local end
  if [ "$COMPOSITOR" = labwc ]; then
    # shellcheck disable=SC2086 # the settings are words
    randr --output "$1" --on ${LABWC_OUTPUTS[$1]:?no configuration line for $1}
    return 0
  fi
  swaymsg create_output >/dev/null || fail "swaymsg create_output failed"
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    has_output "$1" && return 0
    sleep 0.05
  done
  fail "sway did not make the output $1"
}

# Turns the output $1 off.
disable_output() {
  if [ "$COMPOSITOR" = labwc ]; then
    randr --output "$1" --off
  else
    swaymsg output "$1" disable >/dev/null || fail "swaymsg could not disable $1"
  fi
}

# Adds the output $1 as create_output does, and waits until it shows the wallpaper.
add_output() {
  create_output "$1"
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
  local width height end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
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

# Waits until output $1 shows the saver: figures in several colours, and nothing of the wallpaper
# or of a window. Screenshots are taken while the compositor composes frames, so the first frames
# of a surface that appears may still miss.
wait_saver_shown() {
  local output=$1 counts=- end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    screenshot "$output"
    shot_shows_saver && return 0
    fail_if_saver_ended
    sleep 0.1
  done
  fail "output $output does not show the saver: colours, wallpaper and window pixels: $counts"
}

# Opens a window of another client, showing a picture in WINDOW_RGB, and waits until it shows.
start_window() {
  local end=$((SECONDS + E2E_PATIENCE))
  convert -size 64x64 "xc:rgb($WINDOW_RGB)" "$E2E_TMP/window.png"
  weston-image "$E2E_TMP/window.png" >"$E2E_TMP/window.log" 2>&1 &
  E2E_CHILDREN+=("$!")
  while ((SECONDS < end)); do
    screenshot
    [ "$(pixels_of_colour "$E2E_TMP/shot.png" "$WINDOW_RGB")" -gt 0 ] && return 0
    sleep 0.1
  done
  fail "the window did not appear: $(cat "$E2E_TMP/window.log")"
}

# Starts the test's pointer device; pointer_command then sends it commands.
start_pointer() {
  local end=$((SECONDS + E2E_PATIENCE))
  : "${VIRTUAL_POINTER:?VIRTUAL_POINTER must name the virtual_pointer test program}"
  rm -f "$E2E_TMP/pointer.in"
  mkfifo "$E2E_TMP/pointer.in"
  "$VIRTUAL_POINTER" <"$E2E_TMP/pointer.in" >"$E2E_TMP/pointer.out" 2>"$E2E_TMP/pointer.err" &
  E2E_CHILDREN+=("$!")
  exec {POINTER_FD}>"$E2E_TMP/pointer.in"
  POINTER_ANSWERS=0
  while ((SECONDS < end)); do
    grep -qx ready "$E2E_TMP/pointer.out" && return 0
    sleep 0.05
  done
  fail "the virtual pointer did not start: $(cat "$E2E_TMP/pointer.err")"
}

# Sends one command to the pointer device and waits until the compositor has handled it.
pointer_command() {
  local end=$((SECONDS + E2E_PATIENCE))
  echo "$*" >&"$POINTER_FD"
  POINTER_ANSWERS=$((POINTER_ANSWERS + 1))
  while ((SECONDS < end)); do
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
  local end=$((SECONDS + E2E_PATIENCE))
  rm -f "$E2E_TMP/keyboard.in"
  mkfifo "$E2E_TMP/keyboard.in"
  wtype - <"$E2E_TMP/keyboard.in" >"$E2E_TMP/keyboard.log" 2>&1 &
  E2E_CHILDREN+=("$!")
  # Held open for the test's life: at the end of its input wtype would go, and its keyboard too.
  # shellcheck disable=SC2034
  exec {KEYBOARD_FD}>"$E2E_TMP/keyboard.in"
  while ((SECONDS < end)); do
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

# The kivsaver processes on this test's compositor, such as the ones an idle daemon started.
saver_pids() {
  local pid
  for pid in $(pgrep -x kivsaver || true); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null |
      grep -qxF "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" && echo "$pid"
  done
  return 0
}

# Fails unless the saver is still running; $1 says after what.
expect_running() {
  kill -0 "$KIV_PID" 2>/dev/null ||
    fail "the saver ended after $1 (status $(wait_exit "$KIV_PID"); $(cat "$E2E_TMP/stderr"))"
}

# Fails unless the saver ends with status $2 (default 0); $1 says on what.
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
