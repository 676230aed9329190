#!/usr/bin/env bash
# Without XDG_RUNTIME_DIR the lock lives in the settings folder, so a fault of that folder is
# the settings' to report, once. XDG_CONFIG_HOME naming a file stops the saver and the dialog
# with the one line of the settings that cannot be read. A read-only settings folder costs the
# saver's first run one line, for the settings it cannot store, and still lets one instance
# run at a time.
source "$(dirname "$0")/lib.sh"
start_display 640x480

# Fails unless stderr holds exactly this line.
expect_line() {
  [ "$(cat "$E2E_TMP/stderr")" = "$2" ] || fail "$1: printed '$(cat "$E2E_TMP/stderr")', not '$2'"
}

printf 'not a folder\n' >"$E2E_TMP/file"
KIV_COMMAND=(env -u XDG_RUNTIME_DIR "XDG_CONFIG_HOME=$E2E_TMP/file" "$KIVSAVER")
for mode in /s /c; do
  run_kivsaver "$mode"
  [ "$KIV_STATUS" = 1 ] || fail "a file for a folder, $mode: status $KIV_STATUS, not 1"
  expect_line "a file for a folder, $mode" "kivsaver: the settings file $E2E_TMP/file/KivR100/settings.ini cannot be read (Not a directory); it is left as it is."
done
echo "ok: a file for the settings folder: one line"

# Root may write anywhere: the saver runs as another user then, whose folder it is.
home="$E2E_TMP/home"
folder="$home/config/KivR100"
mkdir -p "$folder"
KIV_COMMAND=(env -u XDG_RUNTIME_DIR "HOME=$home" "XDG_CONFIG_HOME=$home/config" "$KIVSAVER")
if [ "$(id -u)" -eq 0 ]; then
  user=65534
  chown -R "$user:$user" "$home"
  chmod 0711 "$E2E_TMP"
  KIV_COMMAND=(setpriv "--reuid=$user" "--regid=$user" --clear-groups "${KIV_COMMAND[@]}")
fi
chmod 0500 "$folder"

start_kivsaver /s
wait_window kiv >/dev/null
expect_line "a read-only folder" "kivsaver: cannot write the settings file $folder/settings.ini: Permission denied"
first=$KIV_PID
start_kivsaver /s
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "a read-only folder: a second saver did not end at once"
[ ! -s "$E2E_TMP/stderr" ] || fail "a read-only folder: the second saver printed $(cat "$E2E_TMP/stderr")"
xdotool key a
[ "$(wait_exit "$first")" = 0 ] || fail "a read-only folder: the saver did not end on a key"
[ -z "$(ls -A "$folder")" ] || fail "a read-only folder: it holds $(ls -A "$folder")"
echo "ok: a read-only settings folder: one line, one instance"
