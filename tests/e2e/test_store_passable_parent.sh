#!/usr/bin/env bash
# Settings below a folder that the user may pass through but not list, as in a home folder of
# mode 0711: the saver's first run stores its defaults and takes its lock there without a word.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "needs root, to run the saver as another user"
  exit 77
fi
start_display 1024x768

user=65534
parent="$E2E_TMP/passable"
mkdir -p "$parent/home"
chown "$user:$user" "$parent/home"
chmod 0711 "$E2E_TMP" "$parent"
# Without a runtime folder the lock also goes below the passable folder.
KIV_COMMAND=(setpriv "--reuid=$user" "--regid=$user" --clear-groups
  env -u XDG_RUNTIME_DIR "HOME=$parent/home" "XDG_CONFIG_HOME=$parent/home/config" "$KIVSAVER")

start_kivsaver /s
wait_window kiv >/dev/null
stored="$parent/home/config/KivR100/settings.ini"
for ((i = 0; i < 50; i++)); do
  grep -qx 'Init=Initialized' "$stored" 2>/dev/null && break
  sleep 0.1
done
grep -qx 'Init=Initialized' "$stored" || fail "the first run stored nothing"
[ -e "$parent/home/config/KivR100/kivsaver.lock" ] || fail "no lock beside the settings"

[ ! -s "$E2E_TMP/stderr" ] || fail "printed: $(cat "$E2E_TMP/stderr")"

# A second start finds the lock held and ends at once.
first=$KIV_PID
start_kivsaver /s
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "a second saver did not end at once"
xdotool key shift
[ "$(wait_exit "$first")" = 0 ] || fail "a key did not end the saver with status 0"
echo "ok"
