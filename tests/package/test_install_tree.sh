#!/usr/bin/env bash
# `cmake --install` under a fresh prefix puts every file in place: the program without GTK, the
# dialog module it finds from its own folder, the link XScreenSaver and xsecurelock look for,
# the XScreenSaver settings page, the menu entry, the MATE and XFCE theme, the icons and the
# manual pages, all valid.
source "$(dirname "$0")/../e2e/lib.sh"
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
prefix="$E2E_TMP/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_TMP/install.log" ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

(cd "$prefix" && find . ! -type d | sort) >"$E2E_TMP/files"
expected="./bin/kivsaver
./bin/kivsaver-add-to-xscreensaver
./libexec/kivsaver/kivsaver-dialog.so
./libexec/xscreensaver/kivsaver
$(for size in 128 16 24 256 32 48 64; do echo "./share/icons/hicolor/${size}x$size/apps/kivsaver.png"; done)
./share/applications/kivsaver.desktop
./share/applications/screensavers/kivsaver.desktop
./share/doc/kivsaver/changelog.gz
./share/doc/kivsaver/copyright
./share/glib-2.0/schemas/org.gnome.shell.extensions.kivsaver.gschema.xml
./share/gnome-shell/extensions/kivsaver@kivsaver
$(for generation in 43 45; do
  for part in extension idleStarter metadata saverControl saverRun saverService; do
    [ "$part" = metadata ] && suffix=json || suffix=js
    echo "./share/kivsaver/gnome-shell/$generation/kivsaver@kivsaver/$part.$suffix"
  done
done)
./share/man/man1/kivsaver-add-to-xscreensaver.1.gz
./share/man/man1/kivsaver.1.gz
./share/xscreensaver/config/kivsaver.xml"
[ "$(sort <<<"$expected")" = "$(cat "$E2E_TMP/files")" ] ||
  fail "installed files differ: $(diff <(sort <<<"$expected") "$E2E_TMP/files")"

# The program loads neither GTK nor anything that brings it; its module does.
libraries=$(ldd "$prefix/bin/kivsaver")
! grep -Ei 'gtk|gdk|pango|cairo|atk' <<<"$libraries" || fail "the program links the dialog's libraries"
[[ $(ldd "$prefix/libexec/kivsaver/kivsaver-dialog.so") == *libgtk-3* ]] || fail "the module lacks GTK"

# A relative link, so that it holds wherever the tree is copied.
[ "$(readlink "$prefix/libexec/xscreensaver/kivsaver")" = ../../bin/kivsaver ] ||
  fail "the saver link is $(readlink "$prefix/libexec/xscreensaver/kivsaver")"
for program in "$prefix/bin/kivsaver" "$prefix/libexec/xscreensaver/kivsaver"; do
  # Without a display the dialog's module loads and GTK says it has no display.
  KIV_STATUS=0
  env -u DISPLAY "$program" /c >/dev/null 2>"$E2E_TMP/stderr" || KIV_STATUS=$?
  [ "$KIV_STATUS" = 1 ] && [ "$(cat "$E2E_TMP/stderr")" = \
    "kivsaver: cannot show the settings dialog: DISPLAY is not set." ] ||
    fail "$program /c found no module: $(cat "$E2E_TMP/stderr")"
done

# GNOME Shell's extension in both forms, each with metadata the shell reads for the versions it
# serves, and the shell's folder leads, by a link that holds wherever the tree is copied, to the
# form of the shell beside this build.
for generation in 43 45; do
  python3 -c '
import json, sys
meta = json.load(open(sys.argv[1]))
assert meta["uuid"] == "kivsaver@kivsaver", meta
assert meta["shell-version"] == {"43": ["43", "44"], "45": ["45", "46", "47", "48"]}[sys.argv[2]], meta
assert meta["settings-schema"] == "org.gnome.shell.extensions.kivsaver", meta
' "$prefix/share/kivsaver/gnome-shell/$generation/kivsaver@kivsaver/metadata.json" "$generation" ||
    fail "the extension's metadata for GNOME Shell $generation is not what the shell needs"
done
generation=45
[[ $(gnome-shell --version 2>/dev/null) =~ ^GNOME\ Shell\ (4[34])\. ]] && generation=43
[ "$(readlink "$prefix/share/gnome-shell/extensions/kivsaver@kivsaver")" = \
  "../../kivsaver/gnome-shell/$generation/kivsaver@kivsaver" ] ||
  fail "the extension's link is $(readlink "$prefix/share/gnome-shell/extensions/kivsaver@kivsaver")"
glib-compile-schemas --strict --dry-run "$prefix/share/glib-2.0/schemas" ||
  fail "the extension's settings schema does not compile"

desktop-file-validate "$prefix/share/applications/kivsaver.desktop" ||
  fail "the menu entry is not valid"
grep -qx 'Exec=kivsaver /c' "$prefix/share/applications/kivsaver.desktop" ||
  fail "the menu entry does not open the dialog"
# The theme starts the saver through the link under this prefix, which MATE looks for only in its
# folders of savers (tests/package/test_mate_screensaver.sh runs it there).
theme="$prefix/share/applications/screensavers/kivsaver.desktop"
desktop-file-validate "$theme" || fail "the theme is not valid"
grep -qxF "Exec=$prefix/libexec/xscreensaver/kivsaver --root" "$theme" ||
  fail "the theme does not start the saver through the link: $(grep ^Exec= "$theme")"
for size in 16 24 32 48 64 128 256; do
  [ "$(identify -format %wx%h "$prefix/share/icons/hicolor/${size}x$size/apps/kivsaver.png")" = \
    "${size}x$size" ] || fail "the ${size}x$size icon has another size"
done

# Manual pages that format without a warning.
for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $(basename "$page"): $warnings"
  warnings=$(zcat "$page" | mandoc -T lint -W warning 2>&1) || fail "mandoc: $warnings"
  [ -z "$warnings" ] || fail "mandoc $(basename "$page"): $warnings"
done
[[ $(zcat "$prefix/share/man/man1/kivsaver.1.gz") == *PHOTOSENSITIVITY* ]] ||
  fail "the manual page has no photosensitivity warning"

# The settings page that xscreensaver-settings reads: the options kivsaver knows. The frame
# rate slider, whose values are turned around (its left end writes its highest delay), reaches
# the delays that the photosensitivity warnings of the README and the manual page advise, and
# at its slowest draws at most two figures a second; at its default it passes nothing.
: "${SOURCE_DIR:?}"
python3 - "$prefix/share/xscreensaver/config/kivsaver.xml" "$SOURCE_DIR/README.md" \
  <(zcat "$prefix/share/man/man1/kivsaver.1.gz") <<'PYTHON' || fail "kivsaver.xml"
import re
import sys
import xml.etree.ElementTree as tree

root = tree.parse(sys.argv[1]).getroot()
def one(path, **attributes):
    found = [e for e in root.iter(path) if all(e.get(k) == v for k, v in attributes.items())]
    if len(found) != 1:
        sys.exit(f"kivsaver.xml: no single <{path}> with {attributes}")
    return found[0]
assert root.get("name") == "kivsaver"
one("command", arg="--root")
one("number", arg="--line-width %", low="1", high="100", default="10")
delay = one("number", arg="--delay %", low="0", default="0", convert="invert",
            _label="Frame rate")
slowest = int(delay.get("high"))
assert slowest >= 500000, f"the slowest setting, --delay {slowest}, allows over 2 figures a second"

readme = open(sys.argv[2], encoding="utf-8").read()
warning = re.search(r"^> \*\*Photosensitivity warning\.\*\*.*?(?=^[^>])", readme, re.M | re.S)
manual = open(sys.argv[3], encoding="utf-8").read().replace("\\-", "-")
section = re.search(r"^\.SH PHOTOSENSITIVITY WARNING$(.*?)^\.SH ", manual, re.M | re.S)
for name, text in ("README", warning), ("manual page", section):
    assert text, f"the {name} has no photosensitivity warning"
    delays = [int(d) for d in re.findall(r"--delay (\d+)", text.group(0))]
    assert delays, f"the {name}'s warning names no delay"
    for advised in delays:
        assert 200000 <= advised <= slowest, f"the {name} advises --delay {advised}"
    assert slowest in delays, f"the {name} does not name the slowest setting, --delay {slowest}"
modes = [o.get("arg-set") for o in one("select").iter("option")]
assert modes == [None, "--draw-mode 2"], modes
assert root.find("_description").text.strip()
PYTHON
echo "ok: the install tree is complete"
