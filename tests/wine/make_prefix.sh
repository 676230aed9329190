#!/usr/bin/env bash
# Boots a Wine prefix once, for every Windows test to start from a fresh copy of it: Wine's own
# first-run set-up takes far longer than a test. Usage: make_prefix.sh FOLDER
set -euo pipefail
here=$(dirname "$0")
source "$here/wine_env.sh"
prefix=${1:?usage: make_prefix.sh FOLDER}

rm -rf "$prefix" "$prefix.new"
export WINEPREFIX="$prefix.new"
# No display: nothing of the set-up needs one, and its windows would only be noise.
DISPLAY= "$WINE" wineboot --init >/dev/null 2>&1
# What a Japanese Windows has of its own: the fonts of the settings dialog, here Debian's IPA
# fonts; and no crash dialog, which would only wait for a click that never comes.
# regedit reads UTF-16; the file is kept in UTF-8.
iconv -f UTF-8 -t UTF-16 "$here/prefix_settings.reg" >"$prefix.reg"
"$WINE" regedit /S "$(winepath_of "$prefix.reg")" >/dev/null 2>&1
rm "$prefix.reg"
"$WINESERVER" --wait
mv "$WINEPREFIX" "$prefix"
