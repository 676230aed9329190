#!/usr/bin/env bash
# The built .scr is one self-contained Windows program: PE32 for i386 (or PE32+ for x86-64), a
# GUI program importing only Windows' own DLLs, carrying its manifest, version, name, icon and
# dialog. Usage: check_binary.sh SCR OBJDUMP i386|x86-64
set -euo pipefail
scr=$1 objdump=$2 machine=$3
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

headers=$("$objdump" -p "$scr")
case $machine in
  i386) magic='Magic[[:space:]]+010b[[:space:]]+\(PE32\)' format='file format pei-i386' ;;
  x86-64) magic='Magic[[:space:]]+020b[[:space:]]+\(PE32\+\)' format='file format pei-x86-64' ;;
  *) fail "unknown machine $machine" ;;
esac
grep -Eq "$magic" <<<"$headers" || fail "not the expected PE kind: $(grep Magic <<<"$headers")"
grep -q "$format" <<<"$headers" || fail "not built for $machine"
grep -Eq 'Subsystem[[:space:]]+00000002' <<<"$headers" || fail "not a Windows GUI program"

# Windows' own DLLs only: nothing that would have to be copied beside the .scr.
system_dlls='^(kernel32|user32|gdi32|advapi32|comctl32|msvcrt)\.dll$'
while read -r dll; do
  [[ "${dll,,}" =~ $system_dlls ]] || fail "imports $dll, which Windows does not carry"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")

resources=$(wrestool -l "$scr")
for kind in 'type=group_icon' 'type=dialog' 'type=string' 'type=version' '--type=24 '; do
  grep -q -- "$kind" <<<"$resources" || fail "no ${kind#*=} resource"
done

manifest=$(wrestool -x --raw --type=24 "$scr")
for part in 'PerMonitorV2' 'true/pm' 'Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
  '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
  'level="asInvoker"'; do
  grep -qF "$part" <<<"$manifest" || fail "the manifest lacks $part"
done

# Windows lists a saver by the first string of its string table.
strings=$(wrestool -x --raw --type=6 "$scr" | iconv -f UTF-16LE -t UTF-8 | tr -d '\0')
grep -q 'kivsaver' <<<"$strings" || fail "no saver name in the string table"
version=$(wrestool -x --raw --type=16 "$scr" | iconv -f UTF-16LE -t UTF-8 | tr -d '\0')
for part in 'kivsaver screen saver' 'kivsaver.scr'; do
  grep -qF "$part" <<<"$version" || fail "the version block lacks $part"
done
echo "ok: $(basename "$scr") for $machine"
