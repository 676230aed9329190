#!/usr/bin/env bash
# The width field's list offers "1" to "100" in order, and picking an entry puts its text in the
# field in place of what was stored, for OK to save.
source "$(dirname "$0")/lib.sh"
start_display

TITLE='ﾊﾟﾐﾛの設定'

# The test display has no accessibility bus; GTK must not warn about it, so that anything on
# stderr is a fault of kivsaver's.
export NO_AT_BRIDGE=1

# Fails unless kivsaver ends with status 0 and writes nothing to stderr.
expect_clean_exit() {
  local what=$1 status
  status=$(wait_exit "$KIV_PID")
  [ "$status" = 0 ] || fail "$what: ended with '$status'; stderr: $(cat "$E2E_TMP/stderr")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$what: wrote to stderr: $(cat "$E2E_TMP/stderr")"
}

# Keys pressed in the open list | LineWidth saved
cases=(
  'Home|1'
  'Home Down|2'
  'End|100'
  'End Up|99'
)

for case in "${cases[@]}"; do
  IFS='|' read -r keys saved <<<"$case"
  mkdir -p "$(dirname "$SETTINGS")"
  printf '[Setting]\nLineWidth=\\s\\s7\nDrawMode=1\n' >"$SETTINGS"

  start_kivsaver /c
  dialog=$(wait_window "$TITLE")
  xdotool windowfocus --sync "$dialog"
  xdotool key alt+Down
  sleep 0.3
  # shellcheck disable=SC2086 # a list of keys
  xdotool key --delay 50 $keys Return
  sleep 0.2
  xdotool key Return
  expect_clean_exit "[$case] OK"
  grep -qxF "LineWidth=$saved" "$SETTINGS" || fail "[$case] saved: $(cat "$SETTINGS")"
done
echo "ok: ${#cases[@]} picks from the list"
