#!/usr/bin/env bash
# Builds kivsaver for Linux and Windows and runs every test: unit tests, then the end-to-end tests
# on virtual displays, the Windows ones under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
for preset in linux win32 win64; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done
scripts/check-format.sh
ctest --preset linux
# The 32-bit .scr is checked as a file; the same sources built for x86-64 run under Wine.
ctest --preset win32
ctest --preset win64
