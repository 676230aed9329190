#!/usr/bin/env bash
# XFCE's screen saver, xfce4-screensaver 4.18 of Debian 13, with kivsaver's theme as the install
# puts it and chosen in the screen saver's xfconf channel: xfce4-screensaver-preferences lists the
# theme and its preview pane draws it, `xfce4-screensaver-command --activate` runs it over the
# whole screen in the screen saver's window, a key ends it and no kivsaver is left. The theme's
# arguments in that channel (/screensavers/kivsaver/arguments), where XFCE keeps a theme's
# settings, are added to its command at the next activation; a user's copy of the theme with a
# --delay of its own, which the theme's comment suggests, runs in its place once the screen saver
# starts again. The programs run in the Debian 13 root as the hosts' user (nobody when the tests
# run as root), on a virtual display of this machine, with the install laid over the root's /usr
# for them alone: the root itself stays as it was.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/host_lib.sh"
source "$(dirname "$0")/lib.sh"
trap 'debian13_cleanup; e2e_cleanup' EXIT
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
debian13_require
SAVER=/usr/libexec/xscreensaver/kivsaver

stage=$E2E_TMP/stage
DESTDIR=$stage cmake --install "$BUILD_DIR" --prefix /usr >"$E2E_TMP/install.log" ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
theme=$stage/usr/share/applications/screensavers/kivsaver.desktop
grep -qxF "Exec=$SAVER --root" "$theme" || fail "the theme runs no $SAVER --root: $(cat "$theme")"
make_host_home
chmod -R a+rX "$stage"
debian13_lay_over "$stage"

start_display
bus=$HOST_HOME/bus
# The session's environment: its user's home, the test's display and the session's bus, on which
# xfconfd, which keeps XFCE's settings, starts when first asked.
session=(env -i HOME="$HOST_HOME" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8
  XDG_CURRENT_DESKTOP=XFCE DBUS_SESSION_BUS_ADDRESS="unix:path=$bus" NO_AT_BRIDGE=1)

# Runs the root's program $@ in the session to its end.
in_session() {
  debian13_run "$HOST_USER" "${session[@]}" "$@"
}

# Starts the root's program $2... in the session in the background, its output in the file $1.
start_in_session() {
  local log=$1
  shift
  debian13_start "$HOST_USER" "$log" "${session[@]}" "$@"
}

# Sets the property $1 of the screen saver's xfconf channel to the value $3 of the type $2.
set_saver_property() {
  in_session xfconf-query -c xfce4-screensaver -p "$1" -n -t "$2" -s "$3" \
    >>"$E2E_TMP/xfconf.log" 2>&1 || fail "cannot set $1 to $3: $(cat "$E2E_TMP/xfconf.log")"
}

start_in_session "$E2E_TMP/bus.log" dbus-daemon --session --nofork --address="unix:path=$bus"
wait_session_bus "$bus" "$E2E_TMP/bus.log"
# One theme (mode 2; 0 blanks the screen, 1 picks a theme at random), without a lock, and started
# only by the command.
set_saver_property /saver/mode int 2
in_session xfconf-query -c xfce4-screensaver -p /saver/themes/list -n -a -t string \
  -s screensavers-kivsaver >>"$E2E_TMP/xfconf.log" 2>&1 ||
  fail "cannot choose the theme: $(cat "$E2E_TMP/xfconf.log")"
set_saver_property /lock/enabled bool false
set_saver_property /saver/idle-activation/enabled bool false

# Listed and previewed: the preferences select the chosen theme in their list of themes and
# preview it in their pane.
start_in_session "$E2E_TMP/preferences.log" xfce4-screensaver-preferences
preferences=$(wait_window 'Screensaver Preferences')
expect_theme_saver "the preview" "$SAVER --root" pane
xdotool windowfocus --sync "$preferences" key Escape
wait_gone "$SAVER_PID"
[ "$(debian13_wait)" = 0 ] ||
  fail "the preferences did not close on Escape: $(cat "$E2E_TMP/preferences.log")"

# Starts the screen saver and waits until it answers.
start_daemon() {
  local end=$((SECONDS + E2E_PATIENCE))
  start_in_session "$E2E_TMP/xfce4-screensaver.log" xfce4-screensaver
  until in_session xfce4-screensaver-command --query >/dev/null 2>&1; do
    ((SECONDS < end)) ||
      fail "xfce4-screensaver did not start: $(cat "$E2E_TMP/xfce4-screensaver.log")"
    sleep 0.1
  done
}

# Runs the chosen theme over the whole screen, checks that the saver runs the command $2 and
# draws, then ends it with a key, after which the screen saver is inactive and no kivsaver runs.
# Fails naming $1.
activate_and_end() {
  local label=$1 command=$2 end
  in_session xfce4-screensaver-command --activate >>"$E2E_TMP/command.log" 2>&1 ||
    fail "$label: xfce4-screensaver-command --activate failed: $(cat "$E2E_TMP/command.log")"
  expect_theme_saver "$label" "$command"
  # The screen saver passes over input for a moment after it has started a theme.
  key_ends_savers "$SAVER_PID"
  end=$((SECONDS + E2E_PATIENCE))
  until [[ $(in_session xfce4-screensaver-command --query) == *"is inactive"* ]]; do
    ((SECONDS < end)) || fail "$label: the screen saver is still active after a key"
    sleep 0.1
  done
  [ -z "$(hosted_pids)" ] || fail "$label: kivsaver runs on: $(hosted_pids)"
}
start_daemon
activate_and_end "the installed theme" "$SAVER --root"

# XFCE's way to slow the saver, which the README gives: the theme's arguments in xfconf, read at
# each activation.
set_saver_property /screensavers/kivsaver/arguments string "--delay 500000"
activate_and_end "the theme's arguments" "$SAVER --root --delay 500000"

# The way that the theme's comment gives: a user's copy of the theme with a --delay of its own,
# which the screen saver reads when it starts; here without the arguments above.
in_session xfconf-query -c xfce4-screensaver -p /screensavers/kivsaver/arguments -r ||
  fail "cannot remove the theme's arguments"
copy=$HOST_HOME/.local/share/applications/screensavers/kivsaver.desktop
mkdir -p "$(dirname "$copy")"
sed 's|^Exec=.*|& --delay 250000|' "$theme" >"$copy"
give_to_host_user "$HOST_HOME/.local"
in_session xfce4-screensaver-command --exit >>"$E2E_TMP/command.log" 2>&1 ||
  fail "xfce4-screensaver-command --exit failed: $(cat "$E2E_TMP/command.log")"
[ "$(debian13_wait)" != running ] || fail "xfce4-screensaver did not exit"
start_daemon
activate_and_end "the user's copy" "$SAVER --root --delay 250000"
echo "PASS"
