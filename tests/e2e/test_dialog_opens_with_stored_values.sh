#!/usr/bin/env bash
# The dialog shows the stored width text as it is and the stored mode, or "1" and 通常 when nothing
# is stored yet; OK without changes saves what it showed and leaves every other key alone (where
# the saver never ran, it stores the first run's defaults with them).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display

# Store before (printf format, '-' for no file) | arguments | lines after OK | key that must
# stay absent ('-' for none). The saved mode shows which option was selected: "1" for 通常, "2"
# for Ｘｏｒ, "0" for neither.
cases=(
  '[Setting]\nLineWidth=\\s\\s7\nRStep=11\nDrawMode=2\nInit=Initialized\n|/c|LineWidth=\s\s7 DrawMode=2 RStep=11 Init=Initialized|-'
  '-||LineWidth=1 DrawMode=1 RStep=11 Init=Initialized|-'
  '-|/C|LineWidth=1 DrawMode=1 RStep=11 Init=Initialized|-'
  '[Setting]\nLineWidth=3\nDrawMode=x\n|/c|LineWidth=3 DrawMode=1|-'
  '[Setting]\nLineWidth=250\nDrawMode=3\n|/c|LineWidth=250 DrawMode=1|-'
)

for case in "${cases[@]}"; do
  IFS='|' read -r store argument expected absent <<<"$case"
  remove_settings
  [ "$store" = - ] || store_settings "$store"

  open_dialog ${argument:+"$argument"}
  xdotool key Return
  expect_clean_exit "[$case] OK"

  [ -f "$SETTINGS" ] || fail "[$case] OK saved no settings file"
  for line in $expected; do
    grep -qxF -- "$line" "$SETTINGS" || fail "[$case] no line '$line' in: $(cat "$SETTINGS")"
  done
  if [ "$absent" != - ] && grep -q "^$absent=" "$SETTINGS"; then
    fail "[$case] OK wrote $absent: $(cat "$SETTINGS")"
  fi
done
echo "ok: ${#cases[@]} stores"
