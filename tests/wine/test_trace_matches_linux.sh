#!/usr/bin/env bash
# The Windows build draws the same segments as the Linux build for the same draws, to the last
# digit, 32-bit build included: the worked figure from listed draws, and seeded runs on several
# screens and pens.
source "$(dirname "$0")/wine_lib.sh"
: "${LINUX_TRACE:?LINUX_TRACE must name the Linux kivsaver-trace}"
[ -x "$LINUX_TRACE" ] || fail "no Linux kivsaver-trace at $LINUX_TRACE: build the linux preset"

windows_trace() {
  "$KIV_WINE" "$KIVSAVER_TRACE" "$@" | tr -d '\r'
}

# Files are read by their Windows name under Wine.
draws="$E2E_TMP/draws"
printf '%s\n' 0.25 0.5 0 0.5 0.5 0.5 0.5 0.5 0 0.1 0.25 0.5 0.5 >"$draws"
"$LINUX_TRACE" --size 1024x768 --pen 10 --draws "$draws" >"$E2E_TMP/linux" 2>&1 || true
windows_trace --size 1024x768 --pen 10 --draws "$(winepath_of "$draws")" >"$E2E_TMP/windows" 2>&1 ||
  true
python3 "$(dirname "$0")/../compare_traces.py" --exact "$E2E_TMP/linux" "$E2E_TMP/windows" ||
  fail "the worked figure differs"

for run in "1920x1080 10 1 30" "1024x768 3 2 30" "1365x767 1 3 30" "800x600 500 4 30"; do
  read -r size pen seed figures <<<"$run"
  options=(--size "$size" --pen "$pen" --seed "$seed" --figures "$figures")
  "$LINUX_TRACE" "${options[@]}" >"$E2E_TMP/linux"
  windows_trace "${options[@]}" >"$E2E_TMP/windows"
  python3 "$(dirname "$0")/../compare_traces.py" --exact "$E2E_TMP/linux" "$E2E_TMP/windows" ||
    fail "$size, pen $pen, seed $seed: the traces differ"
done
echo ok
