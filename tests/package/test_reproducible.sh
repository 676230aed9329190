#!/usr/bin/env bash
# Packing the same build twice gives the same package, byte for byte (the Debian package on
# Linux, the zip for Windows), and every time stamp in it is the last commit's time (outside a
# git checkout, the time of the top CMakeLists.txt).
source "$(dirname "$0")/../e2e/lib.sh"
: "${BUILD_DIR:?}" "${CPACK:?}" "${SOURCE_DIR:?}" "${KIV_PACKAGE:?KIV_PACKAGE names the package}"

source_epoch() {
  git -c "safe.directory=$SOURCE_DIR" -C "$SOURCE_DIR" log -1 --format=%ct 2>/dev/null ||
    stat -c %Y "$SOURCE_DIR/CMakeLists.txt"
}

# A commit made while the test packs changes the time stamps rightly, and a source changed
# meanwhile makes the packing's own build step rebuild the binaries: pack again then.
for _ in 1 2; do
  epoch=$(source_epoch)
  touch "$E2E_TMP/started"
  for run in 1 2; do
    rm -rf "$E2E_TMP/packages-$run"
    env -u SOURCE_DATE_EPOCH "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" \
      -B "$E2E_TMP/packages-$run" >"$E2E_TMP/cpack.log" 2>&1 ||
      fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
    [ -f "$E2E_TMP/packages-$run/$KIV_PACKAGE" ] ||
      fail "no $KIV_PACKAGE: $(ls "$E2E_TMP/packages-$run")"
  done
  rebuilt=$(find "$BUILD_DIR" -maxdepth 1 -type f -newer "$E2E_TMP/started" \
    ! -name 'install_manifest*.txt')
  [ "$(source_epoch)" = "$epoch" ] && [ -z "$rebuilt" ] && break
done
package="$E2E_TMP/packages-1/$KIV_PACKAGE"
cmp "$package" "$E2E_TMP/packages-2/$KIV_PACKAGE" || fail "two packings of $KIV_PACKAGE differ"
cmp "$E2E_TMP/packages-1/SHA256SUMS" "$E2E_TMP/packages-2/SHA256SUMS" || fail "SHA256SUMS differ"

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
echo "ok: $KIV_PACKAGE packs the same twice, dated $(date -u -d "@$epoch")"
