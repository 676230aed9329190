#!/usr/bin/env bash
# The package is the same bytes whoever packs it (the Debian package on Linux, the zip for
# Windows): a fresh clone of this checkout is built and packed at umask 022; then a source that
# every packaged binary is built from is touched, so that they all relink, and the clone is built
# and packed again at umask 002. Both packings must agree byte for byte, every time stamp in the
# package is the last commit's time, and lintian finds no error or warning in either .deb.
source "$(dirname "$0")/../e2e/lib.sh"
: "${SOURCE_DIR:?}" "${KIV_PRESET:?KIV_PRESET names the preset to build}"
: "${KIV_PACKAGE:?KIV_PACKAGE names the package}"
: "${KIV_PACKED:?KIV_PACKED names the binaries in the package}"

clone="$E2E_TMP/clone"
# The checkout may be another user's, which git would refuse to clone without this.
printf '[safe]\n\tdirectory = *\n' >"$E2E_TMP/gitconfig"
GIT_CONFIG_GLOBAL="$E2E_TMP/gitconfig" git clone --quiet "$SOURCE_DIR" "$clone" ||
  fail "cannot clone $SOURCE_DIR"
epoch=$(git -C "$clone" log -1 --format=%ct)
build="$clone/build/$KIV_PRESET"

# Builds the clone without its tests and packs it at the umask $1 into $E2E_TMP/packages-$1.
build_and_pack() (
  local out="$E2E_TMP/packages-$1" log="$E2E_TMP/build-$1.log"
  umask "$1"
  cd "$clone"
  {
    cmake --preset "$KIV_PRESET" -DKIV_BUILD_TESTS=OFF &&
      cmake --build --preset "$KIV_PRESET" &&
      env -u SOURCE_DATE_EPOCH cpack --config "$build/CPackConfig.cmake" -B "$out"
  } >"$log" 2>&1 || fail "building and packing at umask $1: $(tail -n 20 "$log")"
  [ -f "$out/$KIV_PACKAGE" ] || fail "no $KIV_PACKAGE: $(ls "$out")"
)

build_and_pack 022
touch "$E2E_TMP/relinked"
# Where file times count whole seconds, the relinked binaries are then newer than the mark.
sleep 1
touch "$clone/src/settings/default_settings.cpp"
build_and_pack 002
for binary in $KIV_PACKED; do
  [ "$build/$binary" -nt "$E2E_TMP/relinked" ] || fail "$binary was not linked again"
done

package="$E2E_TMP/packages-022/$KIV_PACKAGE"
other="$E2E_TMP/packages-002/$KIV_PACKAGE"
if ! cmp "$package" "$other"; then
  differences=$(cmp -l "$package" "$other" | head -n 20 | tr '\n' ' ' || true)
  fail "$KIV_PACKAGE differs after a relink at another umask; bytes and values: $differences"
fi
cmp "$E2E_TMP/packages-022/SHA256SUMS" "$E2E_TMP/packages-002/SHA256SUMS" ||
  fail "SHA256SUMS differ"

# The time stamps, so that packings a second apart could not agree by chance.
case $KIV_PACKAGE in
  *.deb)
    times=$(
      TZ=UTC ar tv "$package" | awk '{ print $4, $5, $6, $7 }' | while read -r stamp; do
        date -u -d "$stamp" +%s
      done
      for part in --fsys-tarfile --ctrl-tarfile; do
        dpkg-deb "$part" "$package" | tar -tv --full-time --utc |
          awk '{ print $4 "T" $5 "Z" }' | while read -r stamp; do date -u -d "$stamp" +%s; done
      done
    )
    # ar shows minutes only.
    wrong=$(sort -u <<<"$times" | grep -vx -e "$epoch" -e "$((epoch - epoch % 60))" || true)
    ;;
  *.zip)
    # Zip files keep local time, to two seconds.
    wrong=$(python3 - "$package" "$epoch" <<'PYTHON'
import sys, time, zipfile
epoch = int(sys.argv[2])
expected = time.localtime(epoch - epoch % 2)[:6]
for entry in zipfile.ZipFile(sys.argv[1]).infolist():
    if entry.date_time != expected:
        print(entry.filename, entry.date_time)
PYTHON
    )
    ;;
  *) fail "no check of the time stamps in $KIV_PACKAGE" ;;
esac
[ -z "$wrong" ] ||
  fail "time stamps in $KIV_PACKAGE other than $epoch ($(date -u -d "@$epoch")): $wrong"

# lintian on both, so that no umask makes a package it warns about. It leaves files in its
# temporary folder: the test's own, which goes with it.
if [[ $KIV_PACKAGE == *.deb ]]; then
  for deb in "$package" "$other"; do
    TMPDIR=$E2E_TMP lintian -I --pedantic --no-tag-display-limit "$deb" >"$E2E_TMP/lintian" 2>&1 || true
    ! grep -E '^[EW]: ' "$E2E_TMP/lintian" || fail "lintian reports errors or warnings on $deb"
  done
fi
echo "ok: $KIV_PACKAGE is the same after a relink at another umask, dated $(date -u -d "@$epoch")"
