#!/usr/bin/env bash
# Builds kivsaver and runs every test: unit tests, then the end-to-end tests on virtual displays.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset linux
cmake --build --preset linux
scripts/check-format.sh
ctest --preset linux
