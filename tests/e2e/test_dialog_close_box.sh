#!/usr/bin/env bash
# The window manager's close box ends the dialog with status 0 and saves nothing, even after the
# width and the mode were changed. A close box needs a window manager: openbox runs for this test,
# and wmctrl asks it to close the window as a click on the close box does.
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

openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_CHILDREN+=($!)
for ((i = 0; i < 50; i++)); do
  wmctrl -m >/dev/null 2>&1 && break
  sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"

for store in stored none; do
  rm -rf "$(dirname "$SETTINGS")"
  if [ "$store" = stored ]; then
    mkdir -p "$(dirname "$SETTINGS")"
    printf '[Setting]\nLineWidth=9\nDrawMode=2\n' >"$SETTINGS"
    cp "$SETTINGS" "$E2E_TMP/before"
  fi

  start_kivsaver
  dialog=$(wait_window "$TITLE")
  xdotool windowactivate --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 30 42
  wmctrl -i -c "$dialog"
  expect_clean_exit "[$store] the close box"

  if [ "$store" = stored ]; then
    cmp -s "$E2E_TMP/before" "$SETTINGS" || fail "[$store] the settings changed: $(cat "$SETTINGS")"
  elif [ -e "$SETTINGS" ]; then
    fail "[$store] a settings file was written: $(cat "$SETTINGS")"
  fi
done
echo "ok: the close box saves nothing"
