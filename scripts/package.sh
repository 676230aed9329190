#!/usr/bin/env bash
# Builds the release packages: the Debian package, build/linux/packages/kivsaver_VERSION_amd64.deb,
# and the Windows zip, build/win32/packages/kivsaver-VERSION-win32.zip, each with a SHA256SUMS
# beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
for preset in linux win32; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  cpack --preset "$preset"
done
for preset in linux win32; do
  (cd "build/$preset/packages" && sha256sum -c SHA256SUMS)
done
ls -l build/linux/packages/*.deb build/win32/packages/*.zip
