# Shared by the tests of the hosted mode: windows of the test's own to draw in, and the real
# screen saver hosts (XScreenSaver, xsecurelock) on the test's display. Source it after lib.sh.

# The hosts start savers as this user: XScreenSaver refuses to run as root, so a test run as root
# hands them to nobody; any other user runs them as themselves.
HOST_USER=$(id -u)
[ "$HOST_USER" != 0 ] || HOST_USER=65534
# The root window's colour in these tests, so that drawing outside a window shows.
ROOT_COLOUR='#203040'

# Starts a window of the test's own at X Y WIDTH HEIGHT; sets HOST_WINDOW_ID and HOST_WINDOW_PID.
start_host_window() {
  local end=$((SECONDS + E2E_PATIENCE))
  : "${HOST_WINDOW:?HOST_WINDOW must name the host_window test program}"
  "$HOST_WINDOW" "$@" >"$E2E_TMP/host_window" 2>&1 &
  HOST_WINDOW_PID=$!
  E2E_CHILDREN+=("$HOST_WINDOW_PID")
  while ((SECONDS < end)); do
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

# Waits until $1 kivsaver processes run on this display; prints their ids.
wait_hosted_count() {
  local count=$1 pids end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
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
  give_to_host_user "$HOST_HOME"
}

# Hands files and folders made by the test to the hosts' user, where that is another user.
give_to_host_user() {
  [ "$HOST_USER" = "$(id -u)" ] || chown -R "$HOST_USER:$HOST_USER" "$@"
}

# Runs a command as the hosts' user with its home, on the test's display, with nothing of the
# test's environment.
as_host_user() {
  local as_user=()
  [ "$HOST_USER" = "$(id -u)" ] ||
    as_user=(setpriv --reuid="$HOST_USER" --regid="$HOST_USER" --clear-groups)
  "${as_user[@]}" env -i HOME="$HOST_HOME" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@"
}

# Starts the XScreenSaver daemon as the hosts' user with the program line $1 as its only saver,
# chosen, without lock, splash or fading; sets XSCREENSAVER_PID once it answers.
start_xscreensaver_for() {
  local end=$((SECONDS + E2E_PATIENCE))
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
  give_to_host_user "$HOST_HOME/.xscreensaver"
  as_host_user xscreensaver -no-splash ${XSCREENSAVER_OPTIONS:-} >"$E2E_TMP/xscreensaver.log" 2>&1 &
  XSCREENSAVER_PID=$!
  E2E_CHILDREN+=("$XSCREENSAVER_PID")
  while ((SECONDS < end)); do
    as_host_user xscreensaver-command -version >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "XScreenSaver did not start: $(cat "$E2E_TMP/xscreensaver.log")"
}

# Asks the running XScreenSaver to show its first saver now.
xscreensaver_select_first() {
  as_host_user xscreensaver-command -select 1 >>"$E2E_TMP/xscreensaver.log" 2>&1 ||
    fail "xscreensaver-command -select 1 failed: $(cat "$E2E_TMP/xscreensaver.log")"
}

# Presses a key until the savers $1 end. XScreenSaver passes over input for a moment after it
# blanks the screen, a moment that a busy machine makes longer.
key_ends_savers() {
  local end=$((SECONDS + E2E_PATIENCE)) pid alive
  while ((SECONDS < end)); do
    xdotool key a
    sleep 1
    alive=
    for pid in $1; do
      process_alive "$pid" && alive=$pid
    done
    [ -z "$alive" ] && return 0
  done
  fail "process $alive still runs: no key ended it"
}

# Whether the process $1 runs (a zombie does not).
process_alive() {
  [ -d "/proc/$1" ] && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]
}

# Waits for the processes $1 (ids, one a line) to end.
wait_gone() {
  local pids=$1 pid alive end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    alive=
    for pid in $pids; do
      process_alive "$pid" && alive=$pid
    done
    [ -z "$alive" ] && return 0
    sleep 0.05
  done
  fail "process $alive still runs"
}

# Waits until the session bus that a host's session starts listens at the socket $1; fails,
# showing the bus's output in the file $2, if it never does.
wait_session_bus() {
  local end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    [ -S "$1" ] && return 0
    sleep 0.1
  done
  fail "the session bus did not start: $(cat "$2")"
}

# The width and height of the window that these xwininfo options name (-root, -id ID).
window_size() {
  xwininfo "$@" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'
}

# The saver that a screen saver's theme started (MATE's, XFCE's): waits for one kivsaver on the
# display, checks that it runs the theme's command $2 and draws figures in the screen saver's
# window, over the whole screen, or for $3 "pane" in a smaller one, such as a preview; sets
# SAVER_PID. Fails naming $1.
expect_theme_saver() {
  local label=$1 command=$2 where=${3:-screen} window width height screen colours end
  SAVER_PID=$(wait_hosted_count 1)
  [ "$(tr '\0' ' ' <"/proc/$SAVER_PID/cmdline")" = "$command " ] ||
    fail "$label: runs $(tr '\0' ' ' <"/proc/$SAVER_PID/cmdline")"
  window=$(process_env "$SAVER_PID" XSCREENSAVER_WINDOW)
  read -r width height < <(window_size -id "$window")
  screen=$(window_size -root)
  if [ "$where" = pane ]; then
    ((width < ${screen% *} && height < ${screen#* })) ||
      fail "$label: draws in a window of ${width}x$height"
  else
    [ "$width $height" = "$screen" ] || fail "$label: draws in a window of ${width}x$height"
  fi
  # The first figure may still be on its way.
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    import -window "$window" "$E2E_TMP/saver.png"
    colours=$(convert "$E2E_TMP/saver.png" -format %k info:)
    [ "$colours" -ge 20 ] && break
    sleep 0.25
  done
  [ "$colours" -ge 20 ] || fail "$label: $colours colours in the saver's window"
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
