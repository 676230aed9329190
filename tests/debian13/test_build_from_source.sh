#!/usr/bin/env bash
# The project builds from source on Debian 13, with its compiler (g++ 14) and warnings as
# errors, and its unit tests pass there. The build runs in the Debian 13 root as the test's user,
# on a copy of the sources without their builds.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
trap 'debian13_cleanup; e2e_cleanup' EXIT
: "${SOURCE_DIR:?SOURCE_DIR must name the sources}"
debian13_require

user=$(id -u)
work=$E2E_TMP/work
mkdir -p "$work/src" "$work/home"
tar -C "$SOURCE_DIR" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -

# Runs the shell command $1 in the root, as the user, in the copy; its output goes to the log $2.
in_copy() {
  debian13_run "$user" env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    sh -c "cd '$work' && $1" >"$E2E_TMP/$2.log" 2>&1 ||
    fail "$1 failed, its output ending with: $(grep -m 20 -E 'error|warning' "$E2E_TMP/$2.log" ||
      tail -n 20 "$E2E_TMP/$2.log")"
}

in_copy 'g++ -dumpversion' compiler
[ "$(cat "$E2E_TMP/compiler.log")" = 14 ] ||
  fail "the root's g++ is $(cat "$E2E_TMP/compiler.log"), not 14"
in_copy 'cmake -S src -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_WARNINGS_AS_ERRORS=ON \
  -DKIV_BUILD_TESTS=ON' configure
in_copy 'cmake --build build --parallel 2' build
echo "ok: it builds on Debian 13 with g++ 14, warnings as errors"

for program in kiv_unit_tests kiv_raster_tests kiv_linux_tests; do
  path=$(find "$work/build" -name "$program" -type f -perm -u+x | head -n 1)
  [ -n "$path" ] || fail "the build made no $program"
  in_copy "'$path' --gtest_brief=1" "$program"
done
echo "ok: its unit tests pass on Debian 13"
