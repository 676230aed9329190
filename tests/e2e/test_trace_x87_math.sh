#!/usr/bin/env bash
# The figures hold, to one unit in the last place of a 32-bit coordinate, when sine and cosine
# come from the x87 instructions, as in the 32-bit Windows build, instead of the C library.
set -euo pipefail
: "${KIVSAVER_TRACE:?}" "${X87_MATH:?X87_MATH must name the x87 sine and cosine library}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A preload that did not take would make the comparison prove nothing.
bindings=$(LD_DEBUG=bindings LD_PRELOAD=$X87_MATH "$KIVSAVER_TRACE" --size 64x48 --pen 1 --seed 1 \
  --figures 1 2>&1 >/dev/null)
for name in sin cos; do
  grep -q "to $X87_MATH .*normal symbol \`$name'" <<<"$bindings" ||
    { echo "FAIL: $name is not taken from the x87 library" >&2; exit 1; }
done

for run in "1920x1080 10 1 30" "1024x768 3 2 30" "1365x767 1 3 30" "800x600 500 4 30"; do
  read -r size pen seed figures <<<"$run"
  options=(--size "$size" --pen "$pen" --seed "$seed" --figures "$figures")
  "$KIVSAVER_TRACE" "${options[@]}" >"$tmp/library"
  LD_PRELOAD=$X87_MATH "$KIVSAVER_TRACE" "${options[@]}" >"$tmp/x87"
  python3 "$(dirname "$0")/../compare_traces.py" "$tmp/library" "$tmp/x87" ||
    { echo "FAIL: $size, pen $pen, seed $seed differ" >&2; exit 1; }
done
