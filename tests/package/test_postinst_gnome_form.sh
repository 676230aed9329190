#!/usr/bin/env bash
# The package's postinst links the form of the GNOME Shell extension that the installed shell
# loads (43 and 44 scripts, 45 and later modules), from what dpkg knows of gnome-shell, in the
# root dpkg names, whichever form the link led to before. Other calls leave the link alone.
source "$(dirname "$0")/../e2e/lib.sh"
: "${SOURCE_DIR:?SOURCE_DIR must name the checkout}"
postinst=$SOURCE_DIR/packaging/linux/debian/postinst
root=$E2E_TMP/root
extensions=$root/usr/share/gnome-shell/extensions
mkdir -p "$extensions" "$E2E_TMP/bin"
# dpkg-query as dpkg would answer for gnome-shell: STATE's words, or not a package it knows.
cat >"$E2E_TMP/bin/dpkg-query" <<'QUERY'
#!/bin/sh
[ "$*" = "--root=$DPKG_ROOT -W -f \${db:Status-Status} \${Version} gnome-shell" ] || {
  echo "dpkg-query: unexpected call: $*" >&2
  exit 2
}
[ -n "$STATE" ] || {
  echo "dpkg-query: no packages found matching gnome-shell" >&2
  exit 1
}
printf '%s' "$STATE"
QUERY
chmod +x "$E2E_TMP/bin/dpkg-query"

link_to() {
  ln -sfn "../../kivsaver/gnome-shell/$1/kivsaver@kivsaver" "$extensions/kivsaver@kivsaver"
}
form() {
  readlink "$extensions/kivsaver@kivsaver" | sed -n 's|^../../kivsaver/gnome-shell/\([0-9]*\)/.*|\1|p'
}

# what dpkg knows of gnome-shell|the postinst's argument|the form before|the form after
cases=(
  'installed 43.9-0+deb12u2|configure|45|43'
  'installed 1:44.2-1|configure|45|43'
  'installed 45.0-1|configure|43|45'
  'installed 48.7-0+deb13u2|triggered|43|45'
  'installed 100.1-1|configure|43|45'
  'unpacked 48.7-0+deb13u2|triggered|43|45'
  'half-configured 44.1-1|triggered|45|43'
  'config-files 43.9-0+deb12u2|triggered|43|45'
  'not-installed |configure|43|45'
  '|configure|43|45'
  'installed 43.9-0+deb12u2|abort-upgrade|45|45'
)
for case in "${cases[@]}"; do
  IFS='|' read -r state argument before after <<<"$case"
  link_to "$before"
  STATE=$state DPKG_ROOT=$root PATH="$E2E_TMP/bin:$PATH" sh "$postinst" "$argument" 2>"$E2E_TMP/stderr" ||
    fail "[$case] the postinst failed: $(cat "$E2E_TMP/stderr")"
  [ "$(form)" = "$after" ] || fail "[$case] the link leads to $(readlink "$extensions/kivsaver@kivsaver")"
  [ ! -s "$E2E_TMP/stderr" ] || fail "[$case] the postinst printed: $(cat "$E2E_TMP/stderr")"
done
echo "ok: ${#cases[@]} cases of the GNOME Shell extension's form"
