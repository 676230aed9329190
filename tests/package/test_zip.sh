#!/usr/bin/env bash
# The Windows zip: kivsaver.scr identical to the one built, README.txt and LICENSE.txt with
# Windows line ends, and SHA256SUMS beside it that checks.
source "$(dirname "$0")/../e2e/lib.sh"
: "${BUILD_DIR:?}" "${CPACK:?}" "${KIV_VERSION:?}" "${KIV_ZIP:?}"
out="$E2E_TMP/packages"
"$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" >"$E2E_TMP/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
zip=$KIV_ZIP
[ -f "$out/$zip" ] || fail "no $zip: $(ls "$out")"
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
[ "$(cut -d ' ' -f 3 "$out/SHA256SUMS")" = "$zip" ] || fail "SHA256SUMS names $(cat "$out/SHA256SUMS")"

python3 -m zipfile -e "$out/$zip" "$E2E_TMP/unzipped"
[ "$(cd "$E2E_TMP/unzipped" && find . | sort | tr '\n' ' ')" = \
  ". ./LICENSE.txt ./README.txt ./kivsaver.scr " ] ||
  fail "the zip holds $(cd "$E2E_TMP/unzipped" && find . | sort | tr '\n' ' ')"
cmp "$KIVSAVER" "$E2E_TMP/unzipped/kivsaver.scr" || fail "the .scr in the zip is not the one built"
for text in README.txt LICENSE.txt; do
  file="$E2E_TMP/unzipped/$text"
  [ "$(grep -c $'\r$' "$file")" = "$(wc -l <"$file")" ] || fail "$text has lines without CRLF"
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end in CRLF"
done
grep -q "Install" "$E2E_TMP/unzipped/README.txt" || fail "README.txt has no install steps"
grep -q "Version $KIV_VERSION" "$E2E_TMP/unzipped/README.txt" || fail "README.txt has no version"
grep -q "MIT License" "$E2E_TMP/unzipped/LICENSE.txt" || fail "LICENSE.txt is not the licence"
echo "ok: $zip"
