#!/usr/bin/env bash
# Builds kivsaver for Linux and Windows and runs every test: unit tests, then the end-to-end tests
# on virtual displays, the Windows ones under Wine. With --build-only it stops after the builds.
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1:-} in
  '') build_only=false ;;
  --build-only) build_only=true ;;
  *)
    echo "usage: scripts/test.sh [--build-only]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh
scripts/setup-i386-wine.sh
scripts/setup-debian13-root.sh
for preset in linux win32 win64; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done
if $build_only; then
  exit 0
fi
scripts/check-format.sh
ctest --preset linux
# The shipped 32-bit .scr runs under 32-bit Wine, emulated where this machine cannot run 32-bit
# code, in the tests of what 32-bit changes; every Windows test runs on the x86-64 build.
ctest --preset win32
ctest --preset win64
