#!/usr/bin/env bash
# The Debian package built here, on Debian 13: lintian of Debian 13 finds no error or warning in
# it; it installs; the installed saver draws and ends on a key, and the dialog opens from its
# installed module and closes on Escape; removed, it leaves the root as it was. It runs in the
# Debian 13 root, the programs as the test's user (nobody when the tests run as root), on a
# virtual display of this machine.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../package/deb_lib.sh"
debian13_require
PACKAGE_ROOT=$DEBIAN13_ROOT
DPKG=(debian13_run 0 env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive dpkg)

user=$(id -u)
[ "$user" != 0 ] || user=65534
chmod 711 "$E2E_TMP"
if [ "$(package_status)" != not-installed ]; then
  echo "SKIP: kivsaver is installed in the Debian 13 root, and the test would remove it" >&2
  exit 77
fi

make_package
chmod -R a+rX "$E2E_TMP/packages"

# No error or warning even among the pedantic tags.
debian13_run "$user" env -i HOME="$E2E_TMP" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  lintian -I --pedantic --no-tag-display-limit "$deb" >"$E2E_TMP/lintian" 2>&1 || true
! grep -E '^[EW]: ' "$E2E_TMP/lintian" || fail "Debian 13's lintian reports errors or warnings"
echo "ok: Debian 13's lintian finds no error or warning"

snapshot >"$E2E_TMP/before"
trap 'debian13_cleanup; remove_package || true; e2e_cleanup' EXIT
install_package
for path in /usr/bin/kivsaver /usr/libexec/kivsaver/kivsaver-dialog.so; do
  [ -f "$PACKAGE_ROOT$path" ] || fail "$path is not installed"
done
echo "ok: it installs on Debian 13"

# GNOME Shell 48 loads extensions as modules: the package, built beside GNOME 43, links that form,
# and links it again when gnome-shell changes (dpkg's trigger, fired here as an upgrade would).
gnome_link=$PACKAGE_ROOT/usr/share/gnome-shell/extensions/kivsaver@kivsaver
module_form=../../kivsaver/gnome-shell/45/kivsaver@kivsaver
[ "$(readlink "$gnome_link")" = "$module_form" ] ||
  fail "the GNOME Shell extension leads to $(readlink "$gnome_link"), not the form of GNOME 48"
debian13_run 0 ln -sfn ../../kivsaver/gnome-shell/43/kivsaver@kivsaver \
  /usr/share/gnome-shell/extensions/kivsaver@kivsaver || fail "cannot change the extension's link"
debian13_run 0 env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  dpkg-trigger --no-await /usr/bin/gnome-shell || fail "dpkg-trigger failed"
"${DPKG[@]}" --triggers-only --pending >"$E2E_TMP/triggers.log" 2>&1 ||
  fail "dpkg --triggers-only failed: $(cat "$E2E_TMP/triggers.log")"
[ "$(readlink "$gnome_link")" = "$module_form" ] ||
  fail "after gnome-shell changed, the extension leads to $(readlink "$gnome_link")"
# GNOME Shell 48 runs the installed extension, which starts the installed saver; a key ends it.
"$SOURCE_DIR/tests/gnome/run_cases.py" --debian13 "$PACKAGE_ROOT/usr/bin" installed \
  focus-on-wayland-app || fail "the installed extension did not pass on GNOME 48"
echo "ok: GNOME Shell 48 runs the installed extension, and the package follows the shell's changes"

# The installed program, run in the root against this machine's virtual display.
start_display
home=$E2E_TMP/home
mkdir -p "$home"
[ "$user" = "$(id -u)" ] || chown "$user:$user" "$home"
# Starts the installed kivsaver with the arguments $@ as the user, in a UTF-8 locale as a desktop
# session has, without which GTK leaves the dialog's title unset.
start_installed() {
  debian13_start "$user" "$E2E_TMP/installed.log" env -i HOME="$home" \
    XDG_CONFIG_HOME="$home/config" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    NO_AT_BRIDGE=1 /usr/bin/kivsaver "$@"
}
# Fails unless the installed program ends with status 0 and silently; $1 says after what.
expect_clean_end() {
  local status
  status=$(debian13_wait)
  [ "$status" = 0 ] || fail "$1: status $status; $(cat "$E2E_TMP/installed.log")"
  [ ! -s "$E2E_TMP/installed.log" ] || fail "$1: printed $(cat "$E2E_TMP/installed.log")"
}

start_installed /s
wait_window kiv >/dev/null
wait_colours 20 >/dev/null
xdotool key a
expect_clean_end "the installed saver and a key"
echo "ok: the installed saver draws and ends on a key"

start_installed /c
dialog=$(wait_window 'ﾊﾟﾐﾛの設定')
xdotool windowfocus --sync "$dialog"
xdotool key Escape
expect_clean_end "the installed dialog and Escape"
echo "ok: the installed dialog opens and closes"

expect_clean_removal
echo "ok: it is removed cleanly from Debian 13"
