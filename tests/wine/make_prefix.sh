#!/usr/bin/env bash
# Boots a Wine prefix once, for every Windows test to start from a fresh copy of it: Wine's own
# first-run set-up takes far longer than a test. Usage: make_prefix.sh FOLDER
set -euo pipefail
here=$(dirname "$0")
source "$here/wine_env.sh"
prefix=${1:?usage: make_prefix.sh FOLDER}

# The Wine server makes a folder of its own in TMPDIR and leaves it there: here, one that goes.
rm -rf "$prefix.tmp"
mkdir -p "$prefix.tmp"
export TMPDIR="$prefix.tmp"
# A Wine server left from an earlier run would go on writing into the old prefix.
WINEPREFIX="$prefix" "$WINESERVER" -k 2>/dev/null || true
rm -rf "$prefix" "$prefix.new"
export WINEPREFIX="$prefix.new"
log="$prefix.log"
trap 'echo "Wine did not set up the prefix: \"$BASH_COMMAND\" ended with status $?" >&2
  cat "$log" >&2' ERR
# 32-bit Wine under emulation now and then fails to start a program of its own ("ShellExecuteEx
# failed"), which a second start does not repeat; both steps are safe to run again.
twice() {
  "$@" >>"$log" 2>&1 && return 0
  echo "(the first try failed; trying once more)" >>"$log"
  "$@" >>"$log" 2>&1
}
: >"$log"
# No display: nothing of the set-up needs one, and its windows would only be noise.
DISPLAY= twice "$WINE" wineboot --init
# What a Japanese Windows has of its own: the fonts of the settings dialog, here Debian's IPA
# fonts; and no crash dialog, which would only wait for a click that never comes.
# regedit reads UTF-16; the file is kept in UTF-8.
iconv -f UTF-8 -t UTF-16 "$here/prefix_settings.reg" >"$prefix.reg"
twice "$WINE" regedit /S "$(winepath_of "$prefix.reg")"
rm "$prefix.reg"
"$WINESERVER" --wait
# The name of the server's folder, which the copies must not share.
rm -f "$WINEPREFIX/wineserver"
rm -r "$prefix.tmp"
mv -T "$WINEPREFIX" "$prefix"
rm "$log"
