#!/usr/bin/env bash
# Builds kivsaver for Linux and Windows and runs every test: unit tests, then the end-to-end tests
# on virtual displays, the Windows ones under Wine. With --build-only it stops after the builds.
# With --busy it runs them all the same, the Linux tests with two processes that keep two cores busy
# beside them, as a machine that compiles something else meanwhile is: no test may fail for that.
# Tests that need root or another user get them through `sudo -n` when run by a user who is not
# root; where sudo cannot, they are skipped, and the end of the run counts them.
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1:-} in
  '') mode=all ;;
  --build-only) mode=build ;;
  --busy) mode=busy ;;
  *)
    echo "usage: scripts/test.sh [--build-only | --busy]" >&2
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
if [ "$mode" = build ]; then
  exit 0
fi

# The tests add a line for each test that they skip for want of root or another user.
export KIV_SKIP_LOG=$PWD/build/skipped-without-root.txt
rm -f "$KIV_SKIP_LOG"
busy=()
finish() {
  local pid count=0
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ ! -f "$KIV_SKIP_LOG" ] || count=$(wc -l <"$KIV_SKIP_LOG")
  if [ "$count" = 0 ]; then
    echo "test.sh: no test was skipped for want of root or another user."
  else
    echo "test.sh: $count tests were skipped for want of root or another user:"
    sed 's/^/  /' "$KIV_SKIP_LOG"
  fi
  rm -f "$KIV_SKIP_LOG"
}
trap finish EXIT

scripts/check-format.sh
if [ "$mode" = busy ]; then
  for _ in 1 2; do
    sh -c 'while :; do :; done' &
    busy+=("$!")
  done
fi
ctest --preset linux
for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
busy=()
# The shipped 32-bit .scr runs under 32-bit Wine, emulated where this machine cannot run 32-bit
# code, in the tests of what 32-bit changes; every Windows test runs on the x86-64 build.
ctest --preset win32
ctest --preset win64
