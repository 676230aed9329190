#!/usr/bin/env bash
# Makes the Debian 13 (trixie) root that the tests run Debian 13's programs from: its compositors
# (sway, labwc, KWin, GNOME Shell and Mutter, Weston), its screen savers, lintian, and what
# building kivsaver there takes. The kivsaver built on this machine runs outside it and talks to
# those programs through sockets in a shared folder (tests/debian13/lib.sh runs them).
#
# Run it as yourself. It looks at the root every time, changes it (as root, through sudo) only
# where something is missing, and writes its verdict to build/debian13-root/status: "ready", or
# the one-line reason why the Debian 13 tests are skipped. With --check it only prints that
# verdict, and fails unless the root is ready. Its machine part (--machine, run as root) writes
# nothing in the checkout. The root serves every checkout on the machine, so it lives outside any:
# /var/lib/kivsaver/debian13. Debian 13 comes from the machine's own Debian source.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-source.sh

release=trixie
root=/var/lib/kivsaver/debian13
# KWin's binary carries a file capability that a container may not grant; this copy has none.
kwin_copy=/usr/local/lib/kivsaver/kwin_wayland
packages=(
  sway swayidle swaylock labwc swaybg wlr-randr grim wtype kwin-wayland weston xwayland
  gnome-shell mutter dbus libglib2.0-bin xfce4-screensaver
  xvfb xauth xdotool x11-utils lintian
  build-essential cmake pkg-config libx11-dev libxss-dev libgtk-3-dev libwayland-dev wayland-protocols
  librust-wayland-protocols-wlr-dev googletest libgtest-dev libgmock-dev
)
apt_options=(-q -o DPkg::Lock::Timeout=600)

# The root's packages that are not installed, one a line. Reads what any user may read.
missing_packages() {
  local package
  for package in "${packages[@]}"; do
    dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$package" 2>/dev/null |
      grep -q 'install ok installed' || echo "$package"
  done
}

# The root's Debian release, or nothing.
root_release() {
  (. "$root/etc/os-release" 2>/dev/null && echo "${VERSION_CODENAME:-}") || true
}

# Why the root is not ready, in one line; nothing when it is.
root_problem() {
  local missing
  [ -d "$root" ] || { echo "there is no Debian 13 root at $root"; return 0; }
  [ "$(root_release)" = "$release" ] || { echo "$root is no Debian $release root"; return 0; }
  missing=$(missing_packages | tr '\n' ' ')
  [ -z "$missing" ] || { echo "the Debian 13 root lacks ${missing% }"; return 0; }
  cmp -s "$root/usr/bin/kwin_wayland" "$root$kwin_copy" ||
    echo "the Debian 13 root has no copy of kwin_wayland without its file capability"
}

# The machine part's verdict, on the descriptor that its caller reads, and its end.
verdict() {
  echo "$1" >&3
  exit 0
}

# Runs the command $@ inside the root as root, with the machine's /dev, a /proc and its name
# servers, in a mount namespace of its own: whatever happens, nothing stays mounted.
in_root() {
  unshare --mount --propagation private -- sh -c '
    root=$1
    shift
    mount --rbind /dev "$root/dev" && mount -t proc proc "$root/proc" &&
      mount -t sysfs sysfs "$root/sys" &&
      mount --bind /etc/resolv.conf "$root/etc/resolv.conf" &&
      exec chroot "$root" "$@"' sh "$root" "$@"
}

# Bootstraps the root's base system, from the machine's own Debian source, into a folder beside
# it that becomes the root only once complete.
bootstrap() {
  local uri key codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  read -r uri key < <(debian_source "$codename") || true
  [ -n "${uri:-}" ] || verdict "no Debian source for $codename in the apt sources"
  command -v debootstrap >/dev/null ||
    verdict "debootstrap is not installed (scripts/install-deps.sh installs it)"
  rm -rf "$root.new"
  mkdir -p "$root.new"
  echo "Bootstrapping Debian $release into $root from $uri" >&2
  if ! debootstrap --variant=minbase ${key:+--keyring="$key"} "$release" "$root.new" "$uri" \
    >"$root.log" 2>&1; then
    rm -rf "$root.new"
    verdict "debootstrap of $release failed (see $root.log)"
  fi
  # No service of the root's packages ever starts: the root only lends its programs. Nor does dpkg
  # wait for each file to reach the disk: a root cut short by a crash is made again.
  printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
  chmod 755 "$root.new/usr/sbin/policy-rc.d"
  echo force-unsafe-io >"$root.new/etc/dpkg/dpkg.cfg.d/kivsaver-unsafe-io"
  rm -rf "$root"
  mv "$root.new" "$root"
}

# What needs root, writing nothing in the checkout. Its verdict goes to the caller's standard
# output, everything else to standard error. One set-up at a time: other checkouts share the root.
set_up_machine() {
  local missing
  exec 3>&1 1>&2
  mkdir -p "${root%/*}"
  exec 4>"$root.lock"
  flock 4
  [ "$(root_release)" = "$release" ] && [ -x "$root/usr/bin/apt-get" ] || bootstrap
  mapfile -t missing < <(missing_packages)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing into the Debian 13 root: ${missing[*]}" >&2
    # An interrupted earlier run may have left packages unpacked but not configured.
    if ! { in_root dpkg --configure -a >>"$root.log" 2>&1 &&
      in_root apt-get "${apt_options[@]}" update >>"$root.log" 2>&1 &&
      in_root env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y \
        --no-install-recommends "${missing[@]}" >>"$root.log" 2>&1; }; then
      verdict "installing packages into the Debian 13 root failed (see $root.log)"
    fi
    in_root apt-get "${apt_options[@]}" clean
  fi
  mkdir -p "$root${kwin_copy%/*}"
  cp "$root/usr/bin/kwin_wayland" "$root$kwin_copy"
  verdict ready
}

case ${1:-} in
  --machine)
    if [ "$(id -u)" -ne 0 ]; then
      echo "setup-debian13-root.sh: --machine changes the machine and must run as root" >&2
      exit 1
    fi
    set_up_machine
    ;;
  --check)
    problem=$(root_problem)
    echo "${problem:-ready}"
    [ -z "$problem" ]
    exit
    ;;
  '') ;;
  *)
    echo "usage: scripts/setup-debian13-root.sh [--check | --machine]" >&2
    exit 2
    ;;
esac

dir=build/debian13-root
for folder in build "$dir"; do
  if [ -e "$folder" ] && [ ! -w "$folder" ]; then
    echo "setup-debian13-root.sh: $PWD/$folder is not yours, as earlier set-ups made it as root:" \
      "run \"sudo chown -R $(id -un): $PWD/build\", then this again" >&2
    exit 1
  fi
done
mkdir -p "$dir"
rm -f "$dir/status"
if [ -z "$(root_problem)" ]; then
  result=ready
elif [ "$(id -u)" -eq 0 ]; then
  result=$("$PWD/scripts/setup-debian13-root.sh" --machine)
elif command -v sudo >/dev/null; then
  result=$(sudo "$PWD/scripts/setup-debian13-root.sh" --machine)
else
  echo "setup-debian13-root.sh: making the Debian 13 root needs root, and sudo is not installed:" \
    "run \"$PWD/scripts/setup-debian13-root.sh --machine\" as root, then this again" >&2
  exit 1
fi
echo "$result" >"$dir/status"
[ "$result" = ready ] || echo "Debian 13 tests will be skipped: $result" >&2
