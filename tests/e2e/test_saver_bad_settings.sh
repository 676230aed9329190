#!/usr/bin/env bash
# Settings the saver cannot use stop it before its window is shown: status 1, one line on stderr
# that names the problem and the file, and the file left exactly as it was.
source "$(dirname "$0")/lib.sh"
start_display 640x480
watch_windows
mkdir -p "$(dirname "$SETTINGS")"

# A stored number that is no number, or none within -32768..32767 once rounded half to even.
# key|text
values=(
  'LineWidth|abc'
  'LineWidth|40000'
  'LineWidth|32767.5'
  'LineWidth|1e5'
  'LineWidth|'
  'DrawMode|'
  'DrawMode|1,5'
  'DrawMode|-32769'
  'DrawMode|2x'
)
for entry in "${values[@]}"; do
  IFS='|' read -r key text <<<"$entry"
  if [ "$key" = LineWidth ]; then
    printf '[Setting]\nLineWidth=%s\nDrawMode=1\nInit=Initialized\n' "$text" >"$SETTINGS"
  else
    printf '[Setting]\nLineWidth=10\nDrawMode=%s\nInit=Initialized\n' "$text" >"$SETTINGS"
  fi
  expect_refusal "$key '$text'" /s "$key" "\"$text\"" "$SETTINGS"
done

# Files that are no key files at all. Without "Init", a saver that went on regardless would
# write its defaults into them.
files=(
  'LineWidth=10\n'
  '[Setting\nLineWidth=10\n'
  '[Setting]\nLineWidth 10\n'
)
for content in "${files[@]}"; do
  printf '%b' "$content" >"$SETTINGS"
  expect_refusal "file '$content'" /s "$SETTINGS"
done

mapped=$(window_events MapNotify)
[ "$mapped" = 0 ] || fail "$mapped windows were shown"
echo "ok: ${#values[@]} values and ${#files[@]} files refused"
