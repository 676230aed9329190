#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing kivsaver need: the Linux
# build, the mingw-w64 cross compilers for Windows, Wine to test the Windows build, the X saver
# hosts that start kivsaver, and the Debian packaging tools. Run as root, or as a user who may
# use sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libx11-dev libgtk-3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool wmctrl openbox imagemagick fonts-ipafont-gothic
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix icoutils wine wine64 python3
  xscreensaver xsecurelock x11-xserver-utils dpkg-dev file lintian desktop-file-utils man-db
  groff-base binutils
)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi
