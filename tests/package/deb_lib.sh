# shellcheck shell=bash
# The Debian package built here, made, installed and removed again, on this machine or in another
# root, for the package tests. Source it after tests/e2e/lib.sh. PACKAGE_ROOT names the root the
# package goes into (empty for this machine's own); DPKG, an array, how dpkg runs there (dpkg
# unless set). remove_package goes into the test's EXIT trap.
: "${BUILD_DIR:?}" "${CPACK:?}" "${KIV_VERSION:?}"
PACKAGE_ROOT=${PACKAGE_ROOT:-}
[ -n "${DPKG+set}" ] || DPKG=(env DEBIAN_FRONTEND=noninteractive dpkg)

# The package's status in the root: not-installed once it is gone.
package_status() {
  dpkg-query --admindir="$PACKAGE_ROOT/var/lib/dpkg" -W -f='${db:Status-Status}' kivsaver \
    2>/dev/null || echo not-installed
}

# Makes the package from the build into $E2E_TMP/packages, sets deb to its path, and lists the
# paths it holds in $E2E_TMP/paths.
make_package() {
  local out="$E2E_TMP/packages"
  "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" >"$E2E_TMP/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
  deb="$out/kivsaver_${KIV_VERSION}_amd64.deb"
  [ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$out")"
  (cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
  dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's|/$||; /^$/d' >"$E2E_TMP/paths"
}

# Which of the package's paths exist in the root, one a line: taken before the installation
# and after the removal, the two must be the same.
snapshot() {
  local path
  while read -r path; do
    if [ -e "$PACKAGE_ROOT$path" ] || [ -L "$PACKAGE_ROOT$path" ]; then echo "$path"; fi
  done <"$E2E_TMP/paths"
}

# Runs dpkg with the log $1 and the arguments that follow. Another program (apt, run by someone
# else) may hold dpkg's lock for a while: dpkg then waits for it, up to two minutes, rather than
# fail and leave the package installed.
dpkg_logged() {
  local log=$1 i
  shift
  for ((i = 0; i < 240; i++)); do
    "${DPKG[@]}" "$@" >"$log" 2>&1 && return 0
    grep -q 'locked by another process' "$log" || return 1
    sleep 0.5
  done
  return 1
}

# Installs the package made by make_package, or fails.
install_package() {
  dpkg_logged "$E2E_TMP/dpkg-i.log" -i "$deb" || fail "dpkg -i failed: $(cat "$E2E_TMP/dpkg-i.log")"
}

# Removes the package, once: the test's last step, and its EXIT trap's should it end before.
PACKAGE_REMOVED=
remove_package() {
  [ -n "$PACKAGE_REMOVED" ] && return 0
  PACKAGE_REMOVED=yes
  dpkg_logged "$E2E_TMP/dpkg-r.log" -r kivsaver
}

# Removes the package and fails unless that leaves the root as the snapshot in $E2E_TMP/before.
expect_clean_removal() {
  remove_package || fail "dpkg -r failed: $(cat "$E2E_TMP/dpkg-r.log")"
  [ "$(package_status)" = not-installed ] || fail "the package is not gone: $(package_status)"
  snapshot >"$E2E_TMP/after"
  cmp -s "$E2E_TMP/before" "$E2E_TMP/after" ||
    fail "removing the package left: $(diff "$E2E_TMP/before" "$E2E_TMP/after")"
}
