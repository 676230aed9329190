#!/usr/bin/env bash
# Makes the README's pictures on a virtual display: the saver in each drawing mode and the
# settings dialog, on Linux and, under Wine, on Windows. Writes docs/images/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux >/dev/null
cmake --build --preset linux --target kivsaver >/dev/null

out=$PWD/docs/images
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The saver with DrawMode $1 on a fresh settings folder; a shot once a few figures are drawn.
saver_shot() {
  local mode=$1 file=$2
  export XDG_CONFIG_HOME="$work/config-$mode" XDG_RUNTIME_DIR="$work/run-$mode"
  mkdir -p "$XDG_CONFIG_HOME/KivR100" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf '[Setting]\nLineWidth=10\nDrawMode=%s\nInit=Initialized\n' "$mode" \
    >"$XDG_CONFIG_HOME/KivR100/settings.ini"
  xvfb-run -a -s '-screen 0 960x540x24' bash -c '
    "$1" /s & sleep 2.5; import -window root "$2"; xdotool key space; wait' _ \
    "$PWD/build/linux/kivsaver" "$file"
}

saver_shot 1 "$out/saver-normal.png"
saver_shot 2 "$out/saver-xor.png"

export XDG_CONFIG_HOME="$work/config-dialog" XDG_RUNTIME_DIR="$work/run-dialog"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s '-screen 0 480x320x24' bash -c '
  "$1" /c & pid=$!
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "設定" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 0.5
  import -window "$id" "$2"
  kill $pid' _ "$PWD/build/linux/kivsaver" "$out/dialog.png"
# The Windows dialog in a Wine desktop window, where Wine draws the frame as Windows would.
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target kivsaver >/dev/null
source tests/wine/wine_env.sh
tests/wine/make_prefix.sh "$work/prefix"
export WINEPREFIX="$work/prefix"
xvfb-run -a -s '-screen 0 640x400x24' bash -c '
  "$1" explorer /desktop=kivsaver,520x330 "$2" & pid=$!
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "Wine Desktop" 2>/dev/null | head -n 1) &&
      [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 2
  import -window "$id" "$3"
  "$4" -k' _ "$WINE" "$PWD/build/win64/kivsaver.scr" "$out/dialog-windows.png" "$WINESERVER"
echo "wrote $out"
