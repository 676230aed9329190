#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing kivsaver need: the Linux
# build (X11 and Wayland), the mingw-w64 cross compilers for Windows, Wine to test the Windows
# build, the X saver hosts and the Wayland compositors and idle daemon that start kivsaver, GNOME
# Shell with what the tests drive it through (D-Bus from Python, Xwayland for an X11 application),
# the Debian packaging tools, and debootstrap, which makes the Debian 13 root of
# scripts/setup-debian13-root.sh. The layer-shell protocol's description comes with Debian's Rust
# wayland-protocols sources, the one package of the release that carries it. xss-lock needs
# logind, which the tests stand in for on a private bus (D-Bus's daemon and Python bindings); the
# MATE screen saver and swaylock are the host and the locker the saver meets there. Run as root,
# or as a user who may use sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libx11-dev libgtk-3-dev libwayland-dev wayland-protocols librust-wayland-protocols-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool wmctrl openbox imagemagick fonts-ipafont-gothic strace
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix icoutils wine wine64 python3
  xscreensaver xsecurelock x11-xserver-utils dpkg-dev file lintian desktop-file-utils man-db
  groff-base binutils mandoc
  sway swayidle grim wtype weston debootstrap plasma-wayland-protocols
  libxss-dev xautolock xss-lock dbus-daemon python3-dbus python3-gi mate-screensaver swaylock
  gnome-shell mutter xwayland dbus gir1.2-glib-2.0 gir1.2-gdkpixbuf-2.0 libglib2.0-bin
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "install-deps.sh: installing the missing packages needs root, and sudo is not installed:" \
        "run \"$(realpath "$0")\" as root, then this again" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -q -o DPkg::Lock::Timeout=600
  # Through env: sudo passes on none of the caller's environment.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends \
    "${missing[@]}"
fi
