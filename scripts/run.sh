#!/usr/bin/env bash
# Builds kivsaver and starts the saver. Without a display it runs on a virtual one for a few
# seconds and saves a screenshot instead: kivsaver-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset linux
cmake --build --preset linux --target kivsaver

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/linux/kivsaver /s
fi

shot=$PWD/kivsaver-screenshot.png
xvfb-run -a -s '-screen 0 1280x720x24' bash -c '
  build/linux/kivsaver /s &
  sleep 3
  import -window root "$1"
  xdotool key space
  wait' _ "$shot"
echo "No display here: the saver ran on a virtual one. Screenshot: $shot"
