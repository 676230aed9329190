#!/usr/bin/env bash
# Outputs unplugged while the saver draws on them leave nothing behind: under the address
# sanitizer's leak check, outputs of a sway nested in another (headless sway cannot unplug one)
# are plugged in and unplugged again, each while the saver draws on it and holds the keyboard
# there, and the saver ends without a leak, the other output drawn throughout.
source "$(dirname "$0")/lib.sh"
ASAN=$(gcc -print-file-name=libasan.so 2>/dev/null || true)
if [ ! -e "$ASAN" ]; then
  echo "SKIP: the address sanitizer's library is not installed (gcc's libasan)" >&2
  exit 77
fi
UNPLUGS=20

start_compositor
start_nested_compositor
start_keyboard
store_pen 3 1
# The program is not built with the sanitizer: preloaded, it checks for leaks all the same.
KIV_COMMAND=(env LD_PRELOAD="$ASAN" ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0
  "$KIVSAVER")
start_kivsaver /s
wait_nested_saver_shown WL-1

for ((output = 2; output < UNPLUGS + 2; output++)); do
  plug_output
  wait_nested_saver_shown "WL-$output"
  unplug_output "WL-$output"
  expect_running "WL-$output was unplugged"
done
wait_nested_saver_shown WL-1
press_key a
expect_exit "a key"
grep -q LeakSanitizer "$E2E_TMP/stderr" && fail "leaks: $(head -c 3000 "$E2E_TMP/stderr")"
[ ! -s "$E2E_TMP/stderr" ] || fail "printed $(cat "$E2E_TMP/stderr")"
echo "ok: $UNPLUGS outputs unplugged while drawn on, and no leak"
