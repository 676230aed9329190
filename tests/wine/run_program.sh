#!/usr/bin/env bash
# Runs a Windows test program under Wine in a fresh copy of the booted prefix, with no display;
# its exit status is the test's. Usage: run_program.sh PROGRAM [ARGUMENT...]
set -euo pipefail
source "$(dirname "$0")/wine_env.sh"
: "${WINE_TEMPLATE:?WINE_TEMPLATE must name the booted Wine prefix}"
choose_wine "$1"

work=$(mktemp -d)
export WINEPREFIX="$work/prefix"
# The Wine server makes a folder of its own in TMPDIR and leaves it there.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
trap '"$WINESERVER" -k 2>/dev/null || true; rm -rf "$work"' EXIT
copy_prefix "$WINEPREFIX"
DISPLAY= "$KIV_WINE" "$@"
