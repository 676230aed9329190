# Shared set-up for the end-to-end tests: a virtual X display and fresh per-user folders for each
# test, torn down when the test ends. Source it, then call start_display.
set -euo pipefail

: "${KIVSAVER:?KIVSAVER must name the kivsaver binary}"

E2E_TMP=$(mktemp -d)
export XDG_CONFIG_HOME="$E2E_TMP/config"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
SETTINGS="$XDG_CONFIG_HOME/KivR100/settings.ini"
XVFB_PID=
E2E_CHILDREN=()

e2e_cleanup() {
  local pid
  for pid in "${E2E_CHILDREN[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb at WxH (default 1024x768) on a free display number and exports DISPLAY.
start_display() {
  local size=${1:-1024x768} number= i
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for ((i = 0; i < 100; i++)); do
    number=$(cat "$E2E_TMP/display")
    [ -n "$number" ] && break
    sleep 0.1
  done
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$number"
}

# Runs kivsaver in the background with the given arguments; sets KIV_PID.
start_kivsaver() {
  "$KIVSAVER" "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
  KIV_PID=$!
  E2E_CHILDREN+=("$KIV_PID")
}

# Waits up to $2 seconds (default 5) for the process to end; prints its status.
wait_exit() {
  local pid=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && echo 0 || echo $?
      return 0
    fi
    sleep 0.05
  done
  echo "running"
}

# Waits until a window with this exact name is mapped; prints its id.
wait_window() {
  local name=$1 limit=${2:-10} i id
  for ((i = 0; i < limit * 10; i++)); do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window named '$name' appeared"
}

# Number of distinct colours in a screenshot of the whole screen.
screen_colours() {
  import -window root "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" -format '%k' info:
}
