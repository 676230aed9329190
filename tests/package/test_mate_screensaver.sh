#!/usr/bin/env bash
# The MATE screen saver with kivsaver's theme as the install puts it: mate-screensaver-preferences
# lists the theme and its preview pane draws it, `mate-screensaver-command --activate` runs it over
# the whole screen in MATE's window, a key ends it and no kivsaver is left, and a user's copy of
# the theme under ~/.local/share/applications/screensavers, with a --delay of its own, is the one
# MATE runs. MATE runs only savers from its folders of savers, XScreenSaver's among them: each MATE
# program runs in a mount namespace of its own in which the install's theme and saver link lie in
# those folders, so nothing on the machine changes. Mounting needs root: through sudo -n, skipped
# without it.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/host_lib.sh"
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
need_root "mounting the theme where MATE looks for it"
as_root=("${AS_ROOT[@]}")
THEMES=/usr/share/applications/screensavers
SAVERS=/usr/libexec/xscreensaver

stage="$E2E_TMP/stage"
DESTDIR=$stage cmake --install "$BUILD_DIR" --prefix /usr >"$E2E_TMP/install.log" ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
theme="$stage$THEMES/kivsaver.desktop"
desktop-file-validate "$theme" || fail "the theme is not a valid desktop file"
for line in "Exec=$SAVERS/kivsaver --root" "Categories=Screensaver;" "OnlyShowIn=MATE;XFCE;"; do
  grep -qxF "$line" "$theme" || fail "the theme has no line $line: $(cat "$theme")"
done
grep -q '^Comment=.*Warning: it flashes' "$theme" || fail "the theme does not warn of the flashing"

start_display 1024x768
chmod -R a+rX "$stage"
# The session is a user's: a test run as root hands it to nobody.
MATE_USER=$(id -u)
[ "$MATE_USER" != 0 ] || MATE_USER=65534
MATE_HOME="$E2E_TMP/mate-home"
chmod 711 "$E2E_TMP"
mkdir "$MATE_HOME"
"${as_root[@]}" chown "$MATE_USER:$MATE_USER" "$MATE_HOME"
bus="$MATE_HOME/bus"

# Runs a command of the MATE session as its user, in a mount namespace of its own with the
# install's theme and link in MATE's folders.
as_mate_user() {
  "${as_root[@]}" unshare --mount --propagation private sh -c '
    mount -t tmpfs -o mode=755 kivsaver-savers "$1" && ln -s "$2/usr/bin/kivsaver" "$1/kivsaver" &&
      mount --bind "$2$3" "$3" || exit 1
    # The program takes over this process, and its id.
    [ -z "$4" ] || echo "$$" >"$4"
    shift 4
    exec "$@"' sh "$SAVERS" "$stage" "$THEMES" "${MATE_PID_FILE:-}" \
    setpriv --reuid="$MATE_USER" --regid="$MATE_USER" --clear-groups \
    env -i HOME="$MATE_HOME" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin XDG_CURRENT_DESKTOP=MATE \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$bus" GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 "$@"
}

# Starts a MATE program in the background with its output in the file $1; sets MATE_PID.
start_mate_program() {
  local log=$1 end=$((SECONDS + E2E_PATIENCE))
  shift
  rm -f "$E2E_TMP/mate.pid"
  MATE_PID_FILE="$E2E_TMP/mate.pid" as_mate_user "$@" >"$log" 2>&1 &
  E2E_WATCHERS+=($!)
  while ((SECONDS < end)); do
    MATE_PID=$(cat "$E2E_TMP/mate.pid" 2>/dev/null || true)
    [ -n "$MATE_PID" ] && break
    sleep 0.1
  done
  [ -n "$MATE_PID" ] || fail "$1 did not start: $(cat "$log")"
  MATE_PIDS+=("$MATE_PID")
}
MATE_PIDS=()
# The MATE programs and their savers, through sudo where the test is not root.
mate_cleanup() {
  local pid
  for pid in "${MATE_PIDS[@]}" $(hosted_pids); do "${as_root[@]}" kill "$pid" 2>/dev/null || true; done
  e2e_cleanup
}
trap mate_cleanup EXIT

start_mate_program "$E2E_TMP/bus.log" dbus-daemon --session --nofork --address="unix:path=$bus"
wait_session_bus "$bus" "$E2E_TMP/bus.log"
as_mate_user sh -c 'gsettings set org.mate.screensaver mode single &&
  gsettings set org.mate.screensaver themes "[\"screensavers-kivsaver\"]" &&
  gsettings set org.mate.screensaver lock-enabled false &&
  gsettings set org.mate.screensaver idle-activation-enabled false' || fail "gsettings failed"

# Listed and previewed: the preferences select the configured theme in their list of themes and
# preview it in their pane.
start_mate_program "$E2E_TMP/preferences.log" mate-screensaver-preferences
preferences=$(wait_window 'Screensaver Preferences')
expect_theme_saver "the preview" "$SAVERS/kivsaver --root" pane
xdotool windowfocus --sync "$preferences" key Escape
wait_gone "$SAVER_PID"

# Starts the MATE screen saver; sets DAEMON_PID once it answers.
start_daemon() {
  start_mate_program "$E2E_TMP/mate-screensaver.log" mate-screensaver --no-daemon
  DAEMON_PID=$MATE_PID
  local end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    as_mate_user mate-screensaver-command --query >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "mate-screensaver did not start: $(cat "$E2E_TMP/mate-screensaver.log")"
}

# Runs the theme full screen, then ends it with a key; MATE passes over input for a moment after
# it has started a theme.
activate_and_end() {
  local label=$1 command=$2 end
  as_mate_user mate-screensaver-command --activate >>"$E2E_TMP/mate-screensaver.log" 2>&1 ||
    fail "$label: mate-screensaver-command --activate failed: $(cat "$E2E_TMP/mate-screensaver.log")"
  expect_theme_saver "$label" "$command"
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    xdotool key a
    sleep 1
    [ -d "/proc/$SAVER_PID" ] || break
  done
  wait_gone "$SAVER_PID"
  [[ $(as_mate_user mate-screensaver-command --query) == *"is inactive"* ]] ||
    fail "$label: the screen saver is still active after a key"
  [ -z "$(hosted_pids)" ] || fail "$label: kivsaver runs on: $(hosted_pids)"
}
start_daemon
activate_and_end "the installed theme" "$SAVERS/kivsaver --root"

# The README's way to slow the saver on MATE: a copy of the theme with --delay in the user's
# folder of themes, which MATE takes in place of the installed one.
copy="$MATE_HOME/.local/share/applications/screensavers/kivsaver.desktop"
mkdir -p "$(dirname "$copy")"
sed 's|^Exec=.*|& --delay 500000|' "$theme" >"$copy"
"${as_root[@]}" chown -R "$MATE_USER:$MATE_USER" "$MATE_HOME/.local"
"${as_root[@]}" kill "$DAEMON_PID"
wait_gone "$DAEMON_PID"
start_daemon
activate_and_end "the user's copy" "$SAVERS/kivsaver --root --delay 500000"
echo "PASS"
