# Which Wine runs the Windows tests. Debian's loaders are named directly: with the 32-bit loader
# installed as well, plain "wine" starts even 64-bit programs through it, and where 32-bit x86
# is emulated that is many times slower. Wine's own tools (wineboot, reg, regedit, taskkill) run
# on the 64-bit loader; a program under test on the loader of its own kind (choose_wine).
if [ -x /usr/lib/wine/wine64 ]; then
  WINE=/usr/lib/wine/wine64
else
  WINE=$(command -v wine64 || command -v wine)
fi
WINE32=/usr/lib/wine/wine
if [ -x /usr/lib/wine/wineserver ]; then
  WINESERVER=/usr/lib/wine/wineserver
else
  WINESERVER=$(command -v wineserver)
fi
export WINEDEBUG=-all
# No downloads of Mono or Gecko, which Wine would offer at its first start.
export WINEDLLOVERRIDES="mscoree=;mshtml="

# The Windows name of a file here: Wine shows the root folder as drive Z.
winepath_of() {
  echo "Z:$(realpath "$1" | tr / '\\')"
}

# A fresh prefix at $1 (an absolute path), copied from the booted one at WINE_TEMPLATE. Only the
# system's DLLs, which nothing writes, are shared as hard links, so the copy is instant; Wine
# rewrites its registry and its other files in place, so those are copied for real.
copy_prefix() {
  cp -al "$WINE_TEMPLATE" "$1"
  (cd "$WINE_TEMPLATE" && find . -type f ! -path './drive_c/windows/system32/*' \
    ! -path './drive_c/windows/syswow64/*' ! -path './drive_c/windows/winsxs/*' \
    -exec cp -p --parents --remove-destination {} "$1" \;)
}

# The machine a Windows program is built for, from its PE header: 014c for i386, 8664 for x86-64.
pe_machine() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1")
  od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}

# Where scripts/setup-i386-wine.sh leaves its verdict ("ready" or why not) and a tiny i386 program.
i386_setup="$(dirname "${BASH_SOURCE[0]}")/../../build/i386-emulation"

# Ends the test as skipped, with status 77 and the reason, unless 32-bit x86 programs and 32-bit
# Wine run here now: the kernel may run them itself, or qemu through binfmt_misc. The set-up's
# verdict only tells why not: a handler it registered may be gone since, as after a reboot.
require_i386() {
  local reason
  if "$i386_setup/exit32" 2>/dev/null && [ -x "$WINE32" ]; then
    return 0
  fi
  if [ -f "$i386_setup/status" ] && [ "$(cat "$i386_setup/status")" != ready ]; then
    reason=$(cat "$i386_setup/status")
  elif ! "$i386_setup/exit32" 2>/dev/null; then
    reason="32-bit x86 programs do not run here: run scripts/setup-i386-wine.sh"
  else
    reason="no 32-bit Wine loader at $WINE32: run scripts/setup-i386-wine.sh"
  fi
  echo "SKIPPED: $reason"
  exit 77
}

# Sets KIV_WINE to the loader for this program: the 32-bit one for a 32-bit program, which skips
# the test where those cannot run.
choose_wine() {
  if [ "$(pe_machine "$1")" = 014c ]; then
    require_i386
    KIV_WINE=$WINE32
  else
    KIV_WINE=$WINE
  fi
}
