#!/usr/bin/env bash
# Settings below a folder that the user may pass through but not list, as in a home folder of
# mode 0711: the saver's first run stores its defaults and takes its lock there without a word.
source "$(dirname "$0")/lib.sh"
need_root "a folder of another user's"
start_display 1024x768

parent="$E2E_TMP/passable"
mkdir -p "$parent/home"
chmod 0711 "$E2E_TMP" "$parent"
# Without a runtime folder the lock also goes below the passable folder.
KIV_COMMAND=(env -u XDG_RUNTIME_DIR "HOME=$parent/home" "XDG_CONFIG_HOME=$parent/home/config"
  "$KIVSAVER")
# The passable folder must be another user's than the saver's: root lists any folder, so as root
# the saver runs as nobody, and otherwise the folder goes to nobody.
user=65534
if [ "$(id -u)" = 0 ]; then
  chown "$user:$user" "$parent/home"
  KIV_COMMAND=(setpriv "--reuid=$user" "--regid=$user" --clear-groups "${KIV_COMMAND[@]}")
else
  as_root chown "$user:$user" "$parent"
fi

start_kivsaver /s
wait_window kiv >/dev/null
stored="$parent/home/config/KivR100/settings.ini"
end=$((SECONDS + E2E_PATIENCE))
while ((SECONDS < end)); do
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
