#!/usr/bin/env bash
# Any argument text but the saver's and the dialog's own switches ends the program at once with
# status 0: silently, without the display and without reading or writing the settings.
source "$(dirname "$0")/lib.sh"

# One case a line; "|" separates the arguments, which the program joins with blanks.
cases=(
  '/s extra'
  '/s|extra'
  '/s|'
  ' /s'
  '/s '
  '/ss'
  '/c:1234'
  '/c|1234'
  '/C:1'
  '/p|1234'
  '/p 1234'
  '/a'
  '--help'
  '-s'
  's'
  'x'
)

expect_silent_end() {
  local label=$1
  [ "$KIV_STATUS" = 0 ] || fail "$label: status $KIV_STATUS, not 0"
  [ ! -s "$E2E_TMP/stdout" ] || fail "$label: printed $(cat "$E2E_TMP/stdout")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$label: printed $(cat "$E2E_TMP/stderr")"
}

# Without a display, and with no settings file yet: none is created.
unset DISPLAY
for entry in "${cases[@]}"; do
  IFS='|' read -r -a args <<<"$entry"
  [[ $entry == *'|' ]] && args+=('')
  run_kivsaver "${args[@]}"
  expect_silent_end "'$entry' without a display"
  [ -z "$(ls -A "$XDG_CONFIG_HOME")" ] || fail "'$entry' created $(ls -R "$XDG_CONFIG_HOME")"
done

# With a display and a settings file that the saver would both rewrite (no "Init") and reject
# ("LineWidth" is no number): no window is even created, and the file stays as it is.
start_display 640x480
watch_windows
mkdir -p "$(dirname "$SETTINGS")"
printf '[Setting]\nLineWidth=abc\nDrawMode=2\n' >"$SETTINGS"
cp "$SETTINGS" "$E2E_TMP/settings.before"
for entry in "${cases[@]}"; do
  IFS='|' read -r -a args <<<"$entry"
  [[ $entry == *'|' ]] && args+=('')
  run_kivsaver "${args[@]}"
  expect_silent_end "'$entry' on $DISPLAY"
  cmp -s "$SETTINGS" "$E2E_TMP/settings.before" || fail "'$entry' changed the settings file"
done
created=$(window_events CreateNotify)
[ "$created" = 0 ] || fail "$created windows were created"
echo "ok: ${#cases[@]} argument texts end at once"
