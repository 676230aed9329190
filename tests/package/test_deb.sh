#!/usr/bin/env bash
# The Debian package: lintian finds no error or warning in it and no missing hardening;
# installed, it puts every file in place, the installed saver and dialog run, XScreenSaver runs
# it by its name, and a user can add it to their XScreenSaver list; removed, it leaves the
# machine as it was. Needs root: skipped (status 77) otherwise.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/dialog_lib.sh"
source "$(dirname "$0")/../e2e/host_lib.sh"
: "${BUILD_DIR:?}" "${CPACK:?}" "${KIV_VERSION:?}"
if [ "$(id -u)" != 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${db:Status-Status}' kivsaver 2>/dev/null | grep -qv '^not-installed$'; then
  echo "skipped: kivsaver is installed on this machine, and the test would remove it"
  exit 77
fi

out="$E2E_TMP/packages"
"$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" >"$E2E_TMP/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
deb="$out/kivsaver_${KIV_VERSION}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$out")"
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"

# No error or warning even among the pedantic tags, and the binaries carry Debian's hardening.
lintian -I --pedantic --no-tag-display-limit "$deb" >"$E2E_TMP/lintian" 2>&1 || true
! grep -E '^[EW]: ' "$E2E_TMP/lintian" || fail "lintian reports errors or warnings"
! grep -E '^.: kivsaver: hardening-' "$E2E_TMP/lintian" || fail "lintian misses some hardening"
[ "$(dpkg-deb -f "$deb" Suggests)" = 'xscreensaver | xsecurelock, swayidle, gnome-shell' ] ||
  fail "Suggests: is $(dpkg-deb -f "$deb" Suggests)"
[[ $(dpkg-deb -f "$deb" Depends) == *libx11-6* ]] || fail "Depends: has no Xlib"

# What the package's folders hold before, to compare once it is removed.
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's|/$||; /^$/d' >"$E2E_TMP/paths"
snapshot() {
  local path
  while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
  done <"$E2E_TMP/paths"
}
snapshot >"$E2E_TMP/before"
[ "$(grep -c kivsaver "$E2E_TMP/before")" = 0 ] || fail "kivsaver files are on the machine already"

# Runs dpkg with the log $1 and the arguments that follow. Another program (apt, run by someone
# else) may hold dpkg's lock for a while: dpkg then waits for it, up to two minutes, rather than
# fail and leave the package installed.
dpkg_logged() {
  local log=$1 i
  shift
  for ((i = 0; i < 240; i++)); do
    DEBIAN_FRONTEND=noninteractive dpkg "$@" >"$log" 2>&1 && return 0
    grep -q 'locked by another process' "$log" || return 1
    sleep 0.5
  done
  return 1
}

removed=
remove_package() {
  [ -n "$removed" ] && return 0
  removed=yes
  dpkg_logged "$E2E_TMP/dpkg-r.log" -r kivsaver
}
trap 'remove_package || true; e2e_cleanup' EXIT

dpkg_logged "$E2E_TMP/dpkg-i.log" -i "$deb" || fail "dpkg -i failed: $(cat "$E2E_TMP/dpkg-i.log")"
for path in /usr/bin/kivsaver /usr/bin/kivsaver-add-to-xscreensaver \
  /usr/libexec/kivsaver/kivsaver-dialog.so /usr/share/xscreensaver/config/kivsaver.xml \
  /usr/share/applications/kivsaver.desktop /usr/share/icons/hicolor/48x48/apps/kivsaver.png \
  /usr/share/man/man1/kivsaver.1.gz /usr/share/doc/kivsaver/copyright \
  /usr/share/gnome-shell/extensions/kivsaver@kivsaver/metadata.json \
  /usr/share/gnome-shell/extensions/kivsaver@kivsaver/extension.js; do
  [ -f "$path" ] || fail "$path is not installed"
done
# GLib's trigger has compiled the extension's settings schema with the installed ones.
[ "$(gsettings get org.gnome.shell.extensions.kivsaver idle-delay)" = "uint32 180" ] ||
  fail "the extension's settings schema is not compiled"
[ "$(readlink -f /usr/libexec/xscreensaver/kivsaver)" = /usr/bin/kivsaver ] ||
  fail "/usr/libexec/xscreensaver/kivsaver does not lead to the program"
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

remove_package || fail "dpkg -r failed: $(cat "$E2E_TMP/dpkg-r.log")"
[ "$(dpkg-query -W -f='${db:Status-Status}' kivsaver 2>/dev/null || echo not-installed)" = \
  not-installed ] || fail "the package is not gone: $(dpkg-query -W -f='${db:Status-Status}' kivsaver)"
snapshot >"$E2E_TMP/after"
cmp -s "$E2E_TMP/before" "$E2E_TMP/after" ||
  fail "removing the package left: $(diff "$E2E_TMP/before" "$E2E_TMP/after")"
echo "ok: $(basename "$deb") installs, runs and removes cleanly"
