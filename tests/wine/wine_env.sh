# Which Wine runs the Windows tests. Debian's 64-bit loader is named directly, so that a machine
# with the 32-bit loader as well runs the same one.
if [ -x /usr/lib/wine/wine64 ]; then
  WINE=/usr/lib/wine/wine64
else
  WINE=$(command -v wine64 || command -v wine)
fi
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
