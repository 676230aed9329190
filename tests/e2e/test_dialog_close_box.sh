#!/usr/bin/env bash
# The window manager's close box ends the dialog with status 0 and saves nothing, even after the
# width and the mode were changed. A close box needs a window manager: openbox runs for this test,
# and wmctrl asks it to close the window as a click on the close box does.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display

start_window_manager

for store in stored none; do
  remove_settings
  [ "$store" = none ] || store_settings '[Setting]\nLineWidth=9\nDrawMode=2\n'

  start_kivsaver
  dialog=$(wait_window "$TITLE")
  xdotool windowactivate --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 30 42
  wmctrl -i -c "$dialog"
  expect_clean_exit "[$store] the close box"

  expect_settings_kept "[$store]"
done
echo "ok: the close box saves nothing"
