# shellcheck shell=bash
# Shared set-up for the end-to-end tests of the settings dialog. Source it after lib.sh.

TITLE='ﾊﾟﾐﾛの設定'

# The test display has no accessibility bus; GTK must not warn about it, so that anything on
# stderr is a fault of kivsaver's.
export NO_AT_BRIDGE=1

# Starts kivsaver with the given arguments, waits for its dialog and gives it the keyboard;
# sets dialog to the window's id.
open_dialog() {
  start_kivsaver "$@"
  dialog=$(wait_window "$TITLE")
  xdotool windowfocus --sync "$dialog"
}

# Prints the id of the visible window with the dialog's title that is not the dialog itself.
wait_message_box() {
  local id end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    id=$(xdotool search --onlyvisible --name "^${TITLE}\$" 2>/dev/null | grep -vx "$dialog" |
      head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no message box appeared"
}

# Fails unless kivsaver ends with status 0 and writes nothing to stderr.
expect_clean_exit() {
  local what=$1 status
  status=$(wait_exit "$KIV_PID")
  [ "$status" = 0 ] || fail "$what: ended with '$status'; stderr: $(cat "$E2E_TMP/stderr")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "$what: wrote to stderr: $(cat "$E2E_TMP/stderr")"
}

# Clicks the dialog at a point given in per cent of its width and height.
click_at() {
  local size width height
  size=$(xwininfo -id "$dialog")
  width=$(awk '/Width:/ { print $2 }' <<<"$size")
  height=$(awk '/Height:/ { print $2 }' <<<"$size")
  xdotool mousemove --window "$dialog" $((width * $1 / 100)) $((height * $2 / 100)) click 1
}

# Removes the settings file, so that the next case starts from nothing stored.
remove_settings() {
  rm -rf "$(dirname "$SETTINGS")" "$E2E_TMP/before"
}

# Writes the settings file from these printf arguments and keeps a copy for
# expect_settings_kept.
store_settings() {
  mkdir -p "$(dirname "$SETTINGS")"
  # shellcheck disable=SC2059 # the callers pass a printf format
  printf "$@" >"$SETTINGS"
  cp "$SETTINGS" "$E2E_TMP/before"
}

# Fails unless the settings file is byte for byte what store_settings wrote, or is still missing
# after remove_settings.
expect_settings_kept() {
  local what=$1
  if [ -e "$E2E_TMP/before" ]; then
    cmp -s "$E2E_TMP/before" "$SETTINGS" || fail "$what the settings changed: $(cat "$SETTINGS")"
  elif [ -e "$SETTINGS" ]; then
    fail "$what a settings file was written: $(cat "$SETTINGS")"
  fi
}
