# Shared set-up for the end-to-end tests: a virtual X display and fresh per-user folders for each
# test, torn down when the test ends. Source it, then call start_display.
set -Eeuo pipefail
# A command that fails without a word of its own still says where the test stopped.
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" ended with status $?" >&2' ERR
source "$(dirname "${BASH_SOURCE[0]}")/../privilege_lib.sh"

: "${KIVSAVER:?KIVSAVER must name the kivsaver binary}"
# How the program is started; the Windows tests put Wine in front.
KIV_COMMAND=("$KIVSAVER")
# How long the tests wait, in seconds, for something that should happen: a window, an exit, a
# colour. Long enough for a machine busy with other work, it only ends a run that went wrong; the
# tests judge no speed.
E2E_PATIENCE=120
# How long a run that should end at once may take.
KIV_RUN_LIMIT=$E2E_PATIENCE

E2E_TMP=$(mktemp -d)
export XDG_CONFIG_HOME="$E2E_TMP/config"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
# The titles the tests look for are UTF-8, which the X tools read only in a UTF-8 locale; the
# messages they compare are the untranslated ones. A user's own locale, or none, as in a fresh
# login, must change neither.
export LC_ALL=C.UTF-8
# The X11 saver is under test here, also where the tests run inside a Wayland session (a GNOME
# one too, in which the saver leaves the screen to GNOME Shell's extension).
unset WAYLAND_DISPLAY WAYLAND_SOCKET KIVSAVER_BACKEND XDG_CURRENT_DESKTOP
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
SETTINGS="$XDG_CONFIG_HOME/KivR100/settings.ini"
XVFB_PID=
E2E_CHILDREN=()
E2E_WATCHERS=()

e2e_cleanup() {
  local pid
  # A stopped process only takes the signal once it runs again.
  for pid in "${E2E_CHILDREN[@]}"; do
    kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null || true
  done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  # The shells of start_kivsaver write into the folder until their program has gone.
  for pid in "${E2E_WATCHERS[@]}"; do wait "$pid" 2>/dev/null || true; done
  # Folders that a test made read-only go too, and what it made as root or as another user.
  chmod -R u+rwX "$E2E_TMP" 2>/dev/null || true
  rm -rf "$E2E_TMP" 2>/dev/null || { [ -n "${AS_ROOT+set}" ] && as_root rm -rf "$E2E_TMP"; }
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb at WxH (default 1024x768) on a free display number and exports DISPLAY.
start_display() {
  local size=${1:-1024x768} number= end=$((SECONDS + E2E_PATIENCE))
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  while ((SECONDS < end)); do
    # The background shell may not have created the file yet.
    number=$(cat "$E2E_TMP/display" 2>/dev/null || true)
    [ -n "$number" ] && break
    sleep 0.1
  done
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$number"
}

# Runs kivsaver in the background with the given arguments; sets KIV_PID. A watching shell
# records its status, since wait_exit runs in a command substitution, which cannot reap it.
start_kivsaver() {
  local pid_file="$E2E_TMP/starting.pid" end=$((SECONDS + E2E_PATIENCE))
  rm -f "$pid_file"
  (
    "${KIV_COMMAND[@]}" "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
    pid=$!
    echo "$pid" >"$pid_file.new" && mv "$pid_file.new" "$pid_file"
    status=0
    wait "$pid" || status=$?
    echo "$status" >"$E2E_TMP/exit.$pid"
    mv "$E2E_TMP/exit.$pid" "$E2E_TMP/status.$pid"
  ) &
  E2E_WATCHERS+=("$!")
  while ((SECONDS < end)); do
    [ -s "$pid_file" ] && break
    sleep 0.01
  done
  [ -s "$pid_file" ] || fail "kivsaver did not start"
  KIV_PID=$(cat "$pid_file")
  E2E_CHILDREN+=("$KIV_PID")
}

# Waits up to $2 seconds (default E2E_PATIENCE) for a process of start_kivsaver to end; prints
# its status, or "running". Only a check that a program keeps running gives a limit.
wait_exit() {
  local pid=$1 end=$((SECONDS + ${2:-$E2E_PATIENCE}))
  while ((SECONDS < end)); do
    if [ -f "$E2E_TMP/status.$pid" ]; then
      cat "$E2E_TMP/status.$pid"
      return 0
    fi
    sleep 0.05
  done
  echo "running"
}

# Waits until a window with this exact name is mapped; prints its id.
wait_window() {
  local name=$1 end=$((SECONDS + E2E_PATIENCE)) id
  while ((SECONDS < end)); do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window named '$name' appeared; the program said: $(cat "$E2E_TMP/stderr" 2>/dev/null)"
}

# Number of distinct colours in a screenshot of the whole screen, or of its part $1 (WxH+X+Y).
screen_colours() {
  import -window root "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" ${1:+-crop "$1" +repage} -format '%k' info:
}

# Waits for a screenshot with at least $1 colours, on the whole screen or its part $2; prints the
# count. One figure may keep nearly one colour throughout, so a single screenshot proves little.
wait_colours() {
  local least=$1 colours=0 end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    colours=$(screen_colours "${2:-}")
    if [ "$colours" -ge "$least" ]; then
      echo "$colours"
      return 0
    fi
    sleep 0.25
  done
  fail "at most $colours colours on the screen${2:+ in $2}"
}

# The most frequent colour on the whole screen, or on its part $1 (WxH+X+Y), as #RRGGBB: the
# background, as long as the figures cover less than the rest.
screen_top_colour() {
  import -window root "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" ${1:+-crop "$1" +repage} -format %c histogram:info:- |
    sort -rn | awk 'NR == 1 { print $3 }'
}

# Runs kivsaver in the foreground, at most KIV_RUN_LIMIT seconds; sets KIV_STATUS (124 when it
# had to be stopped) and leaves its output in $E2E_TMP/stdout and $E2E_TMP/stderr.
run_kivsaver() {
  KIV_STATUS=0
  timeout "$KIV_RUN_LIMIT" "${KIV_COMMAND[@]}" "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" ||
    KIV_STATUS=$?
}

# What the settings path is, and for a link what its target is: kind, inode, permissions, size
# and contents. Any write or replacement changes it; only regular files are read.
settings_state() {
  local path
  for path in "$SETTINGS" "$(readlink -m "$SETTINGS")"; do
    stat -c '%F %i %a %s' "$path" 2>/dev/null || echo "nothing at $path"
    if [ -f "$path" ]; then sha256sum <"$path"; fi
  done
}

# Runs kivsaver with the argument $2 on the settings as they stand; checks that it refuses them:
# status 1, one line on stderr that holds every further argument, and the settings unchanged.
expect_refusal() {
  local label=$1 argument=$2 part
  shift 2
  settings_state >"$E2E_TMP/settings.before"
  run_kivsaver "$argument"
  [ "$KIV_STATUS" = 1 ] || fail "$label: status $KIV_STATUS, not 1"
  [ ! -s "$E2E_TMP/stdout" ] || fail "$label: printed $(cat "$E2E_TMP/stdout")"
  [ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] || fail "$label: not one line: $(cat "$E2E_TMP/stderr")"
  for part in "$@"; do
    grep -qF -- "$part" "$E2E_TMP/stderr" ||
      fail "$label: '$part' missing in $(cat "$E2E_TMP/stderr")"
  done
  [ "$(settings_state)" = "$(cat "$E2E_TMP/settings.before")" ] ||
    fail "$label: the settings changed: $(settings_state)"
}

# Starts logging the windows created and mapped on the screen from now on.
watch_windows() {
  xev -root -event substructure -event property >"$E2E_TMP/xev" 2>&1 &
  E2E_CHILDREN+=("$!")
  E2E_SYNCS=0
  sync_window_log
}

# Waits until the window log has caught up with everything the X server did so far: a change to
# a new property of the root window is logged after every earlier event.
sync_window_log() {
  local name end=$((SECONDS + E2E_PATIENCE))
  E2E_SYNCS=$((E2E_SYNCS + 1))
  name="KIV_E2E_SYNC_$E2E_SYNCS"
  while ((SECONDS < end)); do
    xprop -root -f "$name" 32c -set "$name" 1
    sleep 0.02
    grep -qF "($name)" "$E2E_TMP/xev" && return 0
  done
  fail "the window log does not follow the X server"
}

# How many events of this kind (CreateNotify, MapNotify) the window log holds so far.
window_events() {
  sync_window_log
  grep -c "^$1 " "$E2E_TMP/xev" || true
}

# Waits until the screen's most frequent colour is $2: a large figure may cover most of the
# screen for a while, the slower the build the longer. Fails naming $1.
wait_background() {
  local label=$1 expected=$2 colour end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    sleep 0.3
    colour=$(screen_top_colour)
    [ "$colour" = "$expected" ] && return 0
  done
  fail "$label: background $colour, not $expected"
}

# Starts the saver with /s, checks that it shows the expected background, then ends it with a key.
expect_saver_background() {
  local label=$1 expected=$2
  start_kivsaver /s
  wait_window kiv >/dev/null
  wait_background "$label" "$expected"
  xdotool key a
  [ "$(wait_exit "$KIV_PID" "$KIV_RUN_LIMIT")" = 0 ] ||
    fail "$label: the saver did not end on a key"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$label: printed $(cat "$E2E_TMP/stderr")"
}

# Starts openbox on the test display and waits until it manages windows.
start_window_manager() {
  local end=$((SECONDS + E2E_PATIENCE))
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_CHILDREN+=($!)
  while ((SECONDS < end)); do
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
}
