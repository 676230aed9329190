# shellcheck shell=bash
# Shared by run.sh and soak.sh: builds the 64-bit saver and the helper programs, boots a Wine
# prefix with the saver's settings stored, and starts the saver on a 1920x1080 Xvfb with openbox.
# Source it after `set -euo pipefail`; call bench_cleanup on exit, and start_display before
# make_prefix: the prefix's first program starts Wine's desktop process, which keeps the display
# it found then.
#
# openbox runs because Wine's X11 driver expects a window manager: without one, the saver's
# full-screen window takes 2 s to go away when the program ends (the driver waits for a
# window-state change that only a window manager makes, then gives up), and every measured exit
# would carry that wait.

BENCH_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$BENCH_HERE/../.." && pwd)
BUILD=${KIV_BENCH_WINE_BUILD:-/tmp/kiv-bench-wine}
SIZE=1920x1080
PEN=10
TOOLCHAIN=$ROOT/cmake/toolchains/x86_64-w64-mingw32.cmake

source "$ROOT/tests/wine/wine_env.sh"

WORK=$(mktemp -d)
XVFB_PID=
WM_PID=
SAVER_PID=
SERVER_STARTED=

bench_cleanup() {
  if [ -n "$SAVER_PID" ]; then kill "$SAVER_PID" 2>/dev/null || true; fi
  if [ -n "$SERVER_STARTED" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# The saver and kivsaver-trace.exe (Release, no tests) in $BUILD/saver, the helpers in
# $BUILD/helpers, and a booted prefix in $BUILD/prefix to copy.
build() {
  local log=$WORK/build.log
  if ! {
    cmake -S "$ROOT" -B "$BUILD/saver" --toolchain "$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DKIV_BUILD_TESTS=OFF &&
      cmake --build "$BUILD/saver" -j2 &&
      cmake -S "$BENCH_HERE" -B "$BUILD/helpers" --toolchain "$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release &&
      cmake --build "$BUILD/helpers" -j2
  } >"$log" 2>&1; then
    cat "$log"
    fail "build failed"
  fi
  SAVER=$BUILD/saver/kivsaver.scr
  TRACE=$BUILD/saver/kivsaver-trace.exe
  HELPERS=$BUILD/helpers
  if [ ! -d "$BUILD/prefix" ]; then
    bash "$ROOT/tests/wine/make_prefix.sh" "$BUILD/prefix" >"$log" 2>&1 ||
      { cat "$log"; fail "the Wine prefix did not boot"; }
  fi
}

# A fresh copy of the booted prefix, its server kept running until bench_cleanup, and the
# saver's settings stored as a user would: pen 10, copy pen on black, first run done.
make_prefix() {
  export WINE_TEMPLATE=$BUILD/prefix
  export WINEPREFIX=$WORK/prefix
  copy_prefix "$WINEPREFIX"
  "$WINESERVER" -p
  SERVER_STARTED=1
  {
    printf 'Windows Registry Editor Version 5.00\n\n'
    printf '[HKEY_CURRENT_USER\\Software\\KivR100\\Setting]\n'
    printf '"LineWidth"="%s"\n"DrawMode"="1"\n"Init"="Initialized"\n' "$PEN"
  } | iconv -f UTF-8 -t UTF-16 >"$WORK/settings.reg"
  "$WINE" regedit /S "$(winepath_of "$WORK/settings.reg")"
  [ "$("$WINE" reg query 'HKCU\Software\KivR100\Setting' /v LineWidth 2>/dev/null |
    tr -d '\r' | awk '$1 == "LineWidth" { print $3 }')" = "$PEN" ] ||
    fail "the settings were not stored"
}

start_display() {
  local number='' i
  Xvfb -displayfd 3 -screen 0 "${SIZE}x24" -nolisten tcp -noreset \
    3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for ((i = 0; i < 100; i++)); do
    number=$(cat "$WORK/display" 2>/dev/null || true)
    [ -n "$number" ] && break
    sleep 0.1
  done
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$number"
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  for ((i = 0; i < 50; i++)); do
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

# start_saver [ENV=VALUE...]: runs `kivsaver.scr /s` under Wine; sets SAVER_PID and SAVER_WINDOW
# once its window is up and has the keyboard, as the window a host starts would have.
start_saver() {
  local i
  env "$@" "$WINE" "$SAVER" /s >"$WORK/saver.out" 2>&1 &
  SAVER_PID=$!
  for ((i = 0; i < 300; i++)); do
    SAVER_WINDOW=$(xdotool search --onlyvisible --name '^kiv$' 2>/dev/null | head -n 1 || true)
    [ -n "$SAVER_WINDOW" ] && break
    kill -0 "$SAVER_PID" 2>/dev/null || fail "the saver ended at start: $(cat "$WORK/saver.out")"
    sleep 0.1
  done
  [ -n "$SAVER_WINDOW" ] || fail "the saver showed no window"
  xdotool windowfocus --sync "$SAVER_WINDOW"
}

# Sends a key and waits for the saver to end with status 0; fails when it does not within 10 s.
stop_saver() {
  local i status
  xdotool key shift
  for ((i = 0; i < 200; i++)); do
    if ! kill -0 "$SAVER_PID" 2>/dev/null; then
      status=0
      wait "$SAVER_PID" || status=$?
      SAVER_PID=
      [ "$status" = 0 ] || fail "the saver ended with status $status"
      return 0
    fi
    sleep 0.05
  done
  fail "the saver did not end on a key"
}
