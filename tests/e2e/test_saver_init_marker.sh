#!/usr/bin/env bash
# "Init" = "Initialized", exactly, keeps the stored settings as they are, missing keys reading
# as 1; any other marker has all seven defaults written before the pen and mode are read, and the
# rest of the file survives that.
source "$(dirname "$0")/lib.sh"
start_display 640x480
mkdir -p "$(dirname "$SETTINGS")"

# The value of a key in a group of the settings file, as written.
stored() {
  awk -v group="[$1]" -v key="$2" '
    /^\[/ { current = $0; next }
    current == group && index($0, key "=") == 1 { print substr($0, length(key) + 2) }
  ' "$SETTINGS"
}


expect_defaults() {
  local label=$1 pair
  for pair in LineWidth=10 RStep=11 GStep=13 BStep=17 MoveOn=1 DrawMode=1 Init=Initialized; do
    [ "$(stored Setting "${pair%%=*}")" = "${pair#*=}" ] ||
      fail "$label: [Setting] lacks $pair: $(cat "$SETTINGS")"
  done
}

# Marked, with neither pen nor mode: both read as 1, and nothing is written.
printf '[Setting]\nRStep=4\nInit=Initialized\n' >"$SETTINGS"
cp "$SETTINGS" "$E2E_TMP/settings.before"
expect_saver_background "no LineWidth, no DrawMode" '#000000'
cmp -s "$SETTINGS" "$E2E_TMP/settings.before" ||
  fail "a marked file was rewritten: $(cat "$SETTINGS")"
echo "ok: a marked file without LineWidth and DrawMode runs and stays as it was"

# The marker in another case: the defaults replace the white mode before it is read, and the
# other group, the extra key and the comments stay.
cat >"$SETTINGS" <<'EOF'
# kept by hand
[Other]
Colour=blue

[Setting]
# chosen in the dialog
LineWidth=40
DrawMode=2
Init=initialized
Extra=keep
EOF
expect_saver_background "Init=initialized" '#000000'
expect_defaults "Init=initialized"
[ "$(stored Other Colour)" = blue ] || fail "[Other] Colour=blue was lost: $(cat "$SETTINGS")"
[ "$(stored Setting Extra)" = keep ] || fail "[Setting] Extra=keep was lost: $(cat "$SETTINGS")"
for comment in '# kept by hand' '# chosen in the dialog'; do
  grep -qxF "$comment" "$SETTINGS" || fail "the comment '$comment' was lost: $(cat "$SETTINGS")"
done
echo "ok: a marker in another case rewrote the defaults and kept the rest"

# No marker: the defaults are written before the pen is read, so a width that is no number
# never stops the saver.
printf '[Setting]\nLineWidth=abc\nDrawMode=2\n' >"$SETTINGS"
expect_saver_background "no Init, LineWidth=abc" '#000000'
expect_defaults "no Init"
echo "ok: without a marker the defaults replaced a bad width before it was read"
