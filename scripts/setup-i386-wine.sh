#!/usr/bin/env bash
# Lets this machine run 32-bit x86 programs and 32-bit Wine, for the win32 preset's tests of the
# shipped .scr. Where the kernel runs 32-bit programs itself, that is Debian's wine32 alone. Where
# it does not, the kernel hands them to qemu's user-mode emulator through binfmt_misc: qemu 10,
# from the release's backports suite, since bookworm's qemu 7.2 ignores MAP_FIXED_NOREPLACE and
# 32-bit Wine then searches the whole address space for minutes before a program starts.
#
# Run it as yourself. It looks at the machine every time, changes it (as root, through sudo) only
# where something is missing, and writes its verdict to build/i386-emulation/status: "ready", or
# the one-line reason why the 32-bit tests are skipped. Its machine part (--machine, run as root)
# writes nothing in the checkout, so the build stays its owner's. The emulator serves every i386
# program on the machine, so it lives where the administrator's own programs do and not in one
# checkout: /usr/local/lib/kivsaver-i386/qemu-i386, out of PATH, where it would shadow Debian's
# qemu-user. It is registered with the kernel now and, through /etc/binfmt.d, at every boot.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-source.sh

name=kivsaver-i386
qemu=/usr/local/lib/$name/qemu-i386
boot_entry=/etc/binfmt.d/$name.conf
binfmt=/proc/sys/fs/binfmt_misc
# The ELF header of an i386 executable, and which of its bits tell one apart.
magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
# F: the kernel opens qemu when the handler is registered, so it serves every mount namespace and
# chroot.
registration=":$name:M::$magic:$mask:$qemu:F"
apt_options=(-q -o DPkg::Lock::Timeout=600)
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")

# The smallest i386 program, at $1: it ends with status 0, and it runs only where 32-bit code does.
make_probe() {
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' |
    as --32 -o "$1.o" -
  ld -m elf_i386 -o "$1" "$1.o"
  rm "$1.o"
}

# binfmt_misc handlers for i386 programs, as their entries' paths.
i386_handlers() {
  local entry
  for entry in "$binfmt"/*; do
    case ${entry##*/} in register | status | '*') continue ;; esac
    grep -qx 'magic 7f454c4601010100000000000000000002000300' "$entry" &&
      echo "$entry"
  done
  return 0
}

# Whether this qemu is version 10 or later, the first tried with Wine.
qemu_is_new() {
  [[ $("$1" --version 2>/dev/null) =~ ^qemu-i386\ version\ ([0-9]+) ]] &&
    [ "${BASH_REMATCH[1]}" -ge 10 ]
}

# Whether a handler may stay: enabled, running qemu 10 or later, and, if it is this script's, the
# one it registers (earlier set-ups ran a qemu inside the checkout).
handler_is_fit() {
  local interpreter
  interpreter=$(sed -n 's/^interpreter //p' "$1")
  grep -qx enabled "$1" && qemu_is_new "$interpreter" &&
    { [ "${1##*/}" != "$name" ] || [ "$interpreter" = "$qemu" ]; }
}

wine32_installed() {
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' &&
    [ -x /usr/lib/wine/wine ]
}

# Whether the machine runs i386 programs (probe $1) and 32-bit Wine as the set-up leaves it. Reads
# what any user may read, so that a machine set up already needs no root.
machine_is_ready() {
  local handler
  for handler in $(i386_handlers); do
    handler_is_fit "$handler" || return 1
  done
  if [ -e "$binfmt/$name" ]; then
    [ "$(cat "$boot_entry" 2>/dev/null)" = "$registration" ] || return 1
  fi
  "$1" 2>/dev/null && wine32_installed
}

# The machine part's verdict, on the descriptor that its caller reads, and its end.
verdict() {
  echo "$1" >&3
  exit 0
}

# Unpacks qemu-i386 of the backports suite into $qemu, with a private apt configuration that
# leaves the machine's own sources and lists alone.
fetch_qemu() {
  local uri key work options
  read -r uri key < <(debian_source "$codename") || true
  [ -n "${uri:-}" ] || verdict "no Debian source for $codename in the apt sources"
  work=$(mktemp -d)
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
  echo "deb ${key:+[signed-by=$key] }$uri $codename-backports main" >"$work/sources.list"
  options=(-q -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o APT::Sandbox::User=root)
  if ! (cd "$work" && apt-get "${options[@]}" update >"$work/log" 2>&1 &&
    apt-get "${options[@]}" download qemu-user >>"$work/log" 2>&1); then
    rm -rf "$work"
    verdict "qemu-user could not be fetched from $codename-backports"
  fi
  mkdir -p "${qemu%/*}"
  if ! dpkg-deb --fsys-tarfile "$work"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 >"$qemu.new"
  then
    rm -rf "$work" "$qemu.new"
    verdict "$codename-backports' qemu-user carries no qemu-i386"
  fi
  rm -rf "$work"
  chmod 755 "$qemu.new"
  mv "$qemu.new" "$qemu"
  qemu_is_new "$qemu" || verdict "$codename-backports has no qemu-i386 10 or later"
}

# Registers this script's handler, running $qemu, now and at every boot. At no moment are i386
# programs left without a handler, as other programs may be running some.
register_handler() {
  qemu_is_new "$qemu" || fetch_qemu
  mkdir -p "${boot_entry%/*}"
  echo "$registration" >"$boot_entry.new"
  mv "$boot_entry.new" "$boot_entry"
  if [ -e "$binfmt/$name" ] && handler_is_fit "$binfmt/$name"; then
    return 0
  fi
  if [ -e "$binfmt/$name" ]; then
    # The kernel asks the newest handler first: a second one serves while the first is replaced.
    [ ! -e "$binfmt/$name-swap" ] || echo -1 >"$binfmt/$name-swap"
    echo ":$name-swap:M::$magic:$mask:$qemu:F" >"$binfmt/register"
    echo -1 >"$binfmt/$name"
  fi
  echo "$registration" >"$binfmt/register" ||
    verdict "the kernel refused a binfmt_misc handler for i386 programs"
  echo "Registered the binfmt_misc handler $name: every i386 program runs through $qemu" >&2
}

# Lets the kernel start i386 programs through qemu 10: this script's handler, or an
# administrator's with such a qemu. Any other is removed, as 32-bit Wine would hardly start under
# it.
set_up_emulation() {
  local handler kept=$name
  if [ ! -e "$binfmt/$name" ] || ! handler_is_fit "$binfmt/$name"; then
    for handler in $(i386_handlers); do
      case ${handler##*/} in
        "$name" | "$name-swap") ;;
        *) handler_is_fit "$handler" && kept=${handler##*/} ;;
      esac
    done
  fi
  [ "$kept" != "$name" ] || register_handler
  for handler in $(i386_handlers); do
    [ "${handler##*/}" != "$kept" ] || continue
    [ "${handler##*/}" = "$name-swap" ] ||
      echo "Removing the binfmt handler ${handler##*/} for i386 programs, which runs" \
        "$(sed -n 's/^interpreter //p' "$handler"): $kept serves them" >&2
    echo -1 >"$handler"
  done
}

# What needs root, writing nothing in the checkout. Its verdict goes to the caller's standard
# output, everything else to standard error.
set_up_machine() {
  local probe
  exec 3>&1 1>&2
  probe=$(mktemp -d)/exit32
  trap 'rm -r "${probe%/*}"' EXIT
  make_probe "$probe"
  mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt" ||
    verdict "binfmt_misc cannot be mounted at $binfmt"
  if [ -z "$(i386_handlers)" ] && "$probe" 2>/dev/null; then
    echo "This kernel runs 32-bit x86 programs itself." >&2
  else
    set_up_emulation
    "$probe" || verdict "32-bit x86 programs do not run under qemu here"
  fi
  # wine32 after the emulation: some of its packages run i386 programs as they install.
  if ! wine32_installed; then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    if ! { apt-get "${apt_options[@]}" update &&
      DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y \
        --no-install-recommends wine32:i386; }; then
      verdict "wine32:i386 could not be installed"
    fi
  fi
  [ -x /usr/lib/wine/wine ] || verdict "wine32 has no 32-bit loader at /usr/lib/wine/wine"
  verdict ready
}

if [ "${1:-}" = --machine ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup-i386-wine.sh: --machine changes the machine and must run as root" >&2
    exit 1
  fi
  set_up_machine
fi

dir=build/i386-emulation
for folder in build "$dir"; do
  if [ -e "$folder" ] && [ ! -w "$folder" ]; then
    echo "setup-i386-wine.sh: $PWD/$folder is not yours, as earlier set-ups made it as root:" \
      "run \"sudo chown -R $(id -un): $PWD/build\", then this again" >&2
    exit 1
  fi
done
mkdir -p "$dir"
rm -f "$dir/status"
[ -x "$dir/exit32" ] || make_probe "$dir/exit32"
if machine_is_ready "$dir/exit32"; then
  result=ready
elif [ "$(id -u)" -eq 0 ]; then
  result=$("$PWD/scripts/setup-i386-wine.sh" --machine)
elif command -v sudo >/dev/null; then
  result=$(sudo "$PWD/scripts/setup-i386-wine.sh" --machine)
else
  echo "setup-i386-wine.sh: setting up 32-bit Wine needs root, and sudo is not installed:" \
    "run \"$PWD/scripts/setup-i386-wine.sh --machine\" as root, then this again" >&2
  exit 1
fi
echo "$result" >"$dir/status"
if [ "$result" != ready ]; then
  echo "32-bit Windows tests will be skipped: $result" >&2
else
  # Earlier set-ups kept the emulator here; a handler that ran it holds its own open copy.
  rm -f "$dir/qemu-i386"
fi
