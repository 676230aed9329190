#!/usr/bin/env bash
# The Debian package: lintian finds no error or warning in it and no missing hardening;
# installed, it puts every file in place, the installed saver and dialog run, XScreenSaver runs
# it by its name, and a user can add it to their XScreenSaver list; removed, it leaves the
# machine as it was. Installing needs root, or sudo.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/dialog_lib.sh"
source "$(dirname "$0")/../e2e/host_lib.sh"
need_root "installing a package"
DPKG=(as_root env DEBIAN_FRONTEND=noninteractive dpkg)
source "$(dirname "$0")/deb_lib.sh"
if [ "$(package_status)" != not-installed ]; then
  echo "skipped: kivsaver is installed on this machine, and the test would remove it"
  exit 77
fi

make_package

# No error or warning even among the pedantic tags, and the binaries carry Debian's hardening.
# lintian leaves files in its temporary folder: the test's own, which goes with it.
TMPDIR=$E2E_TMP lintian -I --pedantic --no-tag-display-limit "$deb" >"$E2E_TMP/lintian" 2>&1 || true
! grep -E '^[EW]: ' "$E2E_TMP/lintian" || fail "lintian reports errors or warnings"
! grep -E '^.: kivsaver: hardening-' "$E2E_TMP/lintian" || fail "lintian misses some hardening"
[ "$(dpkg-deb -f "$deb" Suggests)" = 'xscreensaver | xsecurelock, swayidle, gnome-shell' ] ||
  fail "Suggests: is $(dpkg-deb -f "$deb" Suggests)"
[[ $(dpkg-deb -f "$deb" Depends) == *libx11-6* ]] || fail "Depends: has no Xlib"

snapshot >"$E2E_TMP/before"
[ "$(grep -c kivsaver "$E2E_TMP/before")" = 0 ] || fail "kivsaver files are on the machine already"
trap 'remove_package || true; e2e_cleanup' EXIT

install_package
for path in /usr/bin/kivsaver /usr/bin/kivsaver-add-to-xscreensaver \
  /usr/libexec/kivsaver/kivsaver-dialog.so /usr/share/xscreensaver/config/kivsaver.xml \
  /usr/share/applications/kivsaver.desktop /usr/share/applications/screensavers/kivsaver.desktop \
  /usr/share/icons/hicolor/48x48/apps/kivsaver.png \
  /usr/share/man/man1/kivsaver.1.gz /usr/share/doc/kivsaver/copyright \
  /usr/share/gnome-shell/extensions/kivsaver@kivsaver/metadata.json \
  /usr/share/gnome-shell/extensions/kivsaver@kivsaver/extension.js; do
  [ -f "$path" ] || fail "$path is not installed"
done
# GNOME Shell 43, this machine's, loads extensions as scripts: the package links that form.
[ "$(readlink /usr/share/gnome-shell/extensions/kivsaver@kivsaver)" = \
  ../../kivsaver/gnome-shell/43/kivsaver@kivsaver ] ||
  fail "the GNOME Shell extension leads to $(readlink /usr/share/gnome-shell/extensions/kivsaver@kivsaver)"
# GLib's trigger has compiled the extension's settings schema with the installed ones.
[ "$(gsettings get org.gnome.shell.extensions.kivsaver idle-delay)" = "uint32 180" ] ||
  fail "the extension's settings schema is not compiled"
[ "$(readlink -f /usr/libexec/xscreensaver/kivsaver)" = /usr/bin/kivsaver ] ||
  fail "/usr/libexec/xscreensaver/kivsaver does not lead to the program"
grep -qx 'Exec=/usr/libexec/xscreensaver/kivsaver --root' \
  /usr/share/applications/screensavers/kivsaver.desktop ||
  fail "the MATE and XFCE theme does not start the saver through the link"
[ "$(man -w kivsaver)" = /usr/share/man/man1/kivsaver.1.gz ] || fail "man does not find kivsaver"
for binary in /usr/bin/kivsaver /usr/libexec/kivsaver/kivsaver-dialog.so; do
  sections=$(objdump -h "$binary")
  [[ $sections != *debug_info* ]] || fail "$binary is not stripped"
  [[ $sections != *.comment* ]] || fail "$binary keeps the compilers' .comment"
done

# The installed program, started where the hosts look for it: the saver draws and ends on a
# key; the dialog opens from its installed module and Escape closes it.
start_display
KIV_COMMAND=(/usr/libexec/xscreensaver/kivsaver)
start_kivsaver /s
wait_window kiv >/dev/null
wait_colours 20 >/dev/null
xdotool key a
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "the installed saver did not end on a key"
KIV_COMMAND=(/usr/bin/kivsaver)
open_dialog /c
xdotool key Escape
expect_clean_exit "the installed dialog"

# XScreenSaver finds the installed program by its name and starts it in its own window; a key
# ends it.
start_xscreensaver_for "kivsaver --root"
xscreensaver_select_first
pid=$(wait_hosted_count 1)
[ "$(readlink "/proc/$pid/exe")" = /usr/bin/kivsaver ] ||
  fail "XScreenSaver started $(readlink "/proc/$pid/exe"), not the installed program"
[ -n "$(process_env "$pid" XSCREENSAVER_WINDOW)" ] || fail "the saver was given no window"
wait_colours 20 >/dev/null
key_ends_savers "$pid"

# A user adds it to their XScreenSaver list.
home="$E2E_TMP/home"
mkdir -p "$home"
HOME=$home kivsaver-add-to-xscreensaver >/dev/null || fail "kivsaver-add-to-xscreensaver failed"
grep -q '^  kivsaver --root \\n$' "$home/.xscreensaver" || fail "no kivsaver in the user's list"

expect_clean_removal
echo "ok: $(basename "$deb") installs, runs and removes cleanly"
