# Shared by the tests of the hosted mode: windows of the test's own to draw in, and the real
# screen saver hosts (XScreenSaver, xsecurelock) on the test's display. Source it after lib.sh.

# The hosts start savers as this user: XScreenSaver refuses to run them as root.
HOST_USER=65534
# The root window's colour in these tests, so that drawing outside a window shows.
ROOT_COLOUR='#203040'

# Starts a window of the test's own at X Y WIDTH HEIGHT; sets HOST_WINDOW_ID and HOST_WINDOW_PID.
start_host_window() {
  local i
  : "${HOST_WINDOW:?HOST_WINDOW must name the host_window test program}"
  "$HOST_WINDOW" "$@" >"$E2E_TMP/host_window" 2>&1 &
  HOST_WINDOW_PID=$!
  E2E_CHILDREN+=("$HOST_WINDOW_PID")
  for ((i = 0; i < 100; i++)); do
    # The background shell may not have created the file yet.
    HOST_WINDOW_ID=$(head -n 1 "$E2E_TMP/host_window" 2>/dev/null || true)
    [ -n "$HOST_WINDOW_ID" ] && return 0
    sleep 0.05
  done
  fail "the test's window did not appear: $(cat "$E2E_TMP/host_window")"
}

# Number of distinct colours on the screen once the part $1 (WxH+X+Y) is painted over with the
# root's colour: 1 while nothing was drawn outside it.
colours_outside() {
  local width height x y
  IFS='x+' read -r width height x y <<<"$1"
  import -window root "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" -fill "$ROOT_COLOUR" \
    -draw "rectangle $x,$y $((x + width - 1)),$((y + height - 1))" -format '%k' info:
}

# The ids of the kivsaver processes on this test's display, whoever started them (XScreenSaver
# adds the screen to the display's name).
hosted_pids() {
  local pid
  for pid in $(pgrep -x kivsaver || true); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null |
      grep -qE "^DISPLAY=${DISPLAY//./\\.}(\.[0-9]+)?\$" && echo "$pid"
  done
  return 0
}

# Waits up to $2 seconds (default 10) until $1 kivsaver processes run on this display; prints
# their ids.
wait_hosted_count() {
  local count=$1 limit=${2:-10} pids i
  for ((i = 0; i < limit * 10; i++)); do
    pids=$(hosted_pids)
    if [ "$(grep -c . <<<"$pids" || true)" -eq "$count" ]; then
      echo "$pids"
      return 0
    fi
    sleep 0.1
  done
  fail "$(grep -c . <<<"$pids" || true) kivsaver processes on the display, not $count"
}

# The value of the environment variable $2 of process $1.
process_env() {
  tr '\0' '\n' <"/proc/$1/environ" | sed -n "s/^$2=//p"
}

# A fresh home for the hosts' user, inside the test's folder.
make_host_home() {
  chmod 711 "$E2E_TMP"
  HOST_HOME="$E2E_TMP/host-home"
  mkdir -p "$HOST_HOME"
  chown "$HOST_USER:$HOST_USER" "$HOST_HOME"
}

# Runs a command as the hosts' user with its home, on the test's display.
as_host_user() {
  setpriv --reuid="$HOST_USER" --regid="$HOST_USER" --clear-groups \
    env -i HOME="$HOST_HOME" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@"
}

# Starts the XScreenSaver daemon as the hosts' user with the program line $1 as its only saver,
# chosen, without lock, splash or fading; sets XSCREENSAVER_PID once it answers.
start_xscreensaver_for() {
  local i
  make_host_home
  cat >"$HOST_HOME/.xscreensaver" <<EOT
timeout: 1:00:00
lock: False
splash: False
fade: False
unfade: False
dpmsEnabled: False
grabDesktopImages: False
mode: one
selected: 0
programs: $1 \\n
EOT
  chown "$HOST_USER:$HOST_USER" "$HOST_HOME/.xscreensaver"
  as_host_user xscreensaver -no-splash ${XSCREENSAVER_OPTIONS:-} >"$E2E_TMP/xscreensaver.log" 2>&1 &
  XSCREENSAVER_PID=$!
  E2E_CHILDREN+=("$XSCREENSAVER_PID")
  for ((i = 0; i < 100; i++)); do
    as_host_user xscreensaver-command -version >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "XScreenSaver did not start: $(cat "$E2E_TMP/xscreensaver.log")"
}

# Asks the running XScreenSaver to show its first saver now; sets SELECTED_AT (seconds).
xscreensaver_select_first() {
  SELECTED_AT=$(date +%s.%N)
  as_host_user xscreensaver-command -select 1 >>"$E2E_TMP/xscreensaver.log" 2>&1 ||
    fail "xscreensaver-command -select 1 failed: $(cat "$E2E_TMP/xscreensaver.log")"
}

# Presses a key once XScreenSaver heeds keys again (it passes over input for a moment after it
# blanks the screen), and checks that the savers $1 end within 2 seconds of it.
key_ends_savers() {
  local left
  left=$(awk -v at="$SELECTED_AT" -v now="$(date +%s.%N)" 'BEGIN { l = at + 3 - now; printf "%.3f\n", (l > 0 ? l : 0) }')
  sleep "$left"
  xdotool key a
  wait_gone "$1" 2
}

# Waits up to $2 seconds for the processes $1 (ids, one a line) to end.
wait_gone() {
  local pids=$1 limit=$2 pid i alive
  for ((i = 0; i < limit * 20; i++)); do
    alive=
    for pid in $pids; do
      [ -d "/proc/$pid" ] && [ "$(cut -d' ' -f3 "/proc/$pid/stat")" != Z ] && alive=$pid
    done
    [ -z "$alive" ] && return 0
    sleep 0.05
  done
  fail "process $alive still runs after $limit s"
}

# The X clients (by the top bits of their resource ids) that own windows on the screen.
window_clients() {
  xwininfo -root -tree | grep -oE '^ +0x[0-9a-f]+' | while read -r id; do
    echo $((id >> 21))
  done | sort -u
}

# Checks that every window on the screen belongs to a client of the list $1 or to the one that
# owns window $2: the saver made none of its own.
expect_no_saver_windows() {
  local allowed=$1 host=$2 client
  for client in $(window_clients); do
    grep -qx "$client" <<<"$allowed" && continue
    [ "$client" = $((host >> 21)) ] && continue
    fail "a window of another client: $(xwininfo -root -tree | grep -E " 0x$(printf %x $((client << 21)))")"
  done
}
