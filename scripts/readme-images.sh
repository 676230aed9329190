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

# The saver with DrawMode $1 on a fresh settings folder. Every figure starts on a cleared screen,
# so a single shot may catch one that has barely begun: of a dozen shots a few figures apart, the
# one with the most colours shows the mode as it mostly looks.
saver_shot() {
  local mode=$1 file=$2 shot best= most=-1 colours
  export XDG_CONFIG_HOME="$work/config-$mode" XDG_RUNTIME_DIR="$work/run-$mode"
  mkdir -p "$XDG_CONFIG_HOME/KivR100" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf '[Setting]\nLineWidth=10\nDrawMode=%s\nInit=Initialized\n' "$mode" \
    >"$XDG_CONFIG_HOME/KivR100/settings.ini"
  xvfb-run -a -s '-screen 0 960x540x24 -noreset' bash -c '
    "$1" /s & sleep 1
    for i in $(seq -w 1 12); do import -window root "$2-$i.png"; sleep 0.2; done
    xdotool key space; wait' _ "$PWD/build/linux/kivsaver" "$work/shot-$mode"
  for shot in "$work/shot-$mode"-*.png; do
    colours=$(identify -format '%k' "$shot")
    if [ "$colours" -gt "$most" ]; then most=$colours best=$shot; fi
  done
  cp "$best" "$file"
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
