#!/usr/bin/env bash
# Lets this machine run 32-bit x86 programs and 32-bit Wine, for the win32 preset's tests of the
# shipped .scr. Where the kernel runs 32-bit programs itself, that is Debian's wine32 alone. Where
# it does not, the kernel hands them to qemu's user-mode emulator through binfmt_misc: qemu 10,
# from the release's backports suite, since bookworm's qemu 7.2 ignores MAP_FIXED_NOREPLACE and
# 32-bit Wine then searches the whole address space for minutes before a program starts.
# Idempotent. Writes its verdict to build/i386-emulation/status: "ready", or the one-line reason
# why the 32-bit tests are skipped. Run as root, or as a user who may use sudo.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"
cd "$(dirname "$0")/.."

dir=$PWD/build/i386-emulation
qemu=$dir/qemu-i386
mkdir -p "$dir"
rm -f "$dir/status"
binfmt=/proc/sys/fs/binfmt_misc
# The ELF header of an i386 executable, and which of its bits tell one apart.
magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
apt_options=(-q -o DPkg::Lock::Timeout=600)
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")

unavailable() {
  echo "$1" >"$dir/status"
  echo "32-bit Windows tests will be skipped: $1" >&2
  exit 0
}

# The smallest i386 program: it ends with status 0, and it runs only where 32-bit code does.
if [ ! -x "$dir/exit32" ]; then
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' |
    as --32 -o "$dir/exit32.o" -
  ld -m elf_i386 -o "$dir/exit32" "$dir/exit32.o"
  rm "$dir/exit32.o"
fi

# binfmt_misc handlers for i386 programs, as their entries' paths.
i386_handlers() {
  local entry
  for entry in "$binfmt"/*; do
    case ${entry##*/} in register | status) continue ;; esac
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

# The URI and keyring of the machine's own Debian source for its release, read from its apt
# sources, in either format, as "URI KEYRING" (the keyring may be missing).
debian_source() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v suite="$codename" 'BEGIN { RS = "" } {
      uri = ""; key = ""; found = 0
      n = split($0, lines, "\n")
      for (i = 1; i <= n; i++) {
        split(lines[i], words, /[ \t]+/)
        if (words[1] == "URIs:") uri = words[2]
        if (words[1] == "Signed-By:") key = words[2]
        if (words[1] == "Suites:") for (w in words) if (words[w] == suite) found = 1
      }
      if (found && uri != "") { print uri, key; exit }
    }' "$file"
  done
  [ ! -f /etc/apt/sources.list ] || awk -v suite="$codename" '$1 == "deb" {
    key = ""; i = 2
    if ($i ~ /^\[/) {
      for (; i <= NF; i++) {
        option = $i
        gsub(/[][]/, "", option)
        if (option ~ /^signed-by=/) key = substr(option, 11)
        if ($i ~ /\]$/) break
      }
      i++
    }
    if ($(i + 1) == suite) { print $i, key; exit }
  }' /etc/apt/sources.list
}

# Unpacks qemu-i386 of the backports suite into $qemu, with a private apt configuration that
# leaves the machine's own sources and lists alone.
fetch_qemu() {
  local uri key work options
  read -r uri key < <(debian_source) || true
  [ -n "${uri:-}" ] || unavailable "no Debian source for $codename in the apt sources"
  work=$(mktemp -d)
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
  echo "deb ${key:+[signed-by=$key] }$uri $codename-backports main" >"$work/sources.list"
  options=(-q -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o APT::Sandbox::User=root)
  if ! (cd "$work" && apt-get "${options[@]}" update >"$work/log" 2>&1 &&
    apt-get "${options[@]}" download qemu-user >>"$work/log" 2>&1); then
    rm -rf "$work"
    unavailable "qemu-user could not be fetched from $codename-backports"
  fi
  if ! dpkg-deb --fsys-tarfile "$work"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 >"$qemu.new"
  then
    rm -rf "$work"
    unavailable "$codename-backports' qemu-user carries no qemu-i386"
  fi
  rm -rf "$work"
  chmod 755 "$qemu.new"
  mv "$qemu.new" "$qemu"
  qemu_is_new "$qemu" || unavailable "$codename-backports has no qemu-i386 10 or later"
}

# Lets the kernel start i386 programs through qemu 10: an existing handler with such a qemu is
# kept, any other is replaced, as 32-bit Wine would hardly start under it.
set_up_emulation() {
  local handler interpreter
  for handler in $(i386_handlers); do
    interpreter=$(sed -n 's/^interpreter //p' "$handler")
    if grep -qx enabled "$handler" && qemu_is_new "$interpreter"; then
      return 0
    fi
    echo "The binfmt handler for i386 programs runs $interpreter, not qemu 10: replacing it" >&2
    echo -1 >"$handler"
  done
  qemu_is_new "$qemu" || fetch_qemu
  # F: the kernel opens qemu now, so it serves every mount namespace and chroot.
  echo ":kivsaver-i386:M::$magic:$mask:$qemu:F" >"$binfmt/register" ||
    unavailable "the kernel refused a binfmt_misc handler for i386 programs"
}

mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt" ||
  unavailable "binfmt_misc cannot be mounted at $binfmt"
if [ -z "$(i386_handlers)" ] && "$dir/exit32" 2>/dev/null; then
  echo "This kernel runs 32-bit x86 programs itself." >&2
else
  set_up_emulation
  "$dir/exit32" || unavailable "32-bit x86 programs do not run under qemu here"
fi

# wine32 after the emulation: some of its packages run i386 programs as they install.
if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  if ! { apt-get "${apt_options[@]}" update &&
    DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y --no-install-recommends \
      wine32:i386; } >&2; then
    unavailable "wine32:i386 could not be installed"
  fi
fi
[ -x /usr/lib/wine/wine ] || unavailable "wine32 has no 32-bit loader at /usr/lib/wine/wine"
echo ready >"$dir/status"
