#!/usr/bin/env bash
# kivsaver-add-to-xscreensaver against a table of ~/.xscreensaver files: the entry goes at the
# end of the "programs:" list and nothing else in the file changes; a list that has kivsaver
# already, even switched off, is left as it is; without a list, the system's list comes first;
# links stay links, permissions stay, and a file it cannot read is reported and left alone.
source "$(dirname "$0")/../e2e/lib.sh"
: "${ADD_COMMAND:?ADD_COMMAND must name kivsaver-add-to-xscreensaver}"
start_display
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
file="$HOME/.xscreensaver"
system=/etc/X11/app-defaults/XScreenSaver

run_add() {
  ADD_STATUS=0
  "$ADD_COMMAND" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" || ADD_STATUS=$?
}

# The commands of the programs list, one a line, as the X resource parser reads it.
listed_programs() {
  xrdb -n -nocpp "$1" | sed -e ':a' -e '/\\$/N; s/\\\n//; ta' | grep '^programs:' |
    cut -d : -f 2- | sed 's/\\n/\n/g' |
    sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | sed '/^$/d'
}

# A file, the command, and the bytes the file must then hold.
expect_change() {
  local what=$1 before=$2 after=$3
  rm -rf "$file"
  printf '%b' "$before" >"$file"
  run_add
  [ "$ADD_STATUS" = 0 ] || fail "$what: status $ADD_STATUS: $(cat "$E2E_TMP/stderr")"
  printf '%b' "$after" >"$E2E_TMP/expected"
  cmp -s "$E2E_TMP/expected" "$file" ||
    fail "$what: the file is now:
$(cat -A "$file")"
  grep -q '^Added "kivsaver --root"' "$E2E_TMP/stdout" || fail "$what: $(cat "$E2E_TMP/stdout")"
  [ "$(listed_programs "$file" | tail -n 1)" = "kivsaver --root" ] ||
    fail "$what: X resources do not read kivsaver as the last entry"
}

expect_unchanged() {
  local what=$1 before=$2
  rm -rf "$file"
  printf '%b' "$before" >"$file"
  cp -p "$file" "$E2E_TMP/before"
  run_add
  [ "$ADD_STATUS" = 0 ] || fail "$what: status $ADD_STATUS: $(cat "$E2E_TMP/stderr")"
  cmp -s "$E2E_TMP/before" "$file" || fail "$what: the file changed: $(cat -A "$file")"
  grep -q "already" "$E2E_TMP/stdout" || fail "$what: $(cat "$E2E_TMP/stdout")"
}

kept='# my settings\nmode:\t\tone\nselected:\t1\n'
list='programs:\t\t\\\n\t\tmaze --root\t\t\\n\\\n- GL:\t\tsuperquadrics --root\t\\n\\\n  "Cubes" cubenetic -root \\n\n'
after='\nlock:\t\tFalse\n! a comment\n'
expect_change "a list with other settings around it" "$kept$list$after" \
  "${kept}programs:\t\t\\\\\n\t\tmaze --root\t\t\\\\n\\\\\n- GL:\t\tsuperquadrics --root\t\\\\n\\\\\n  \"Cubes\" cubenetic -root \\\\n\\\\\n  kivsaver --root \\\\n\n$after"
expect_change "a one-line list whose entry has no \\\\n" 'programs: maze -root\nlock: False\n' \
  'programs: maze -root \\n\\\n  kivsaver --root \\n\nlock: False\n'
expect_change "an empty list" 'programs:\nlock: False\n' \
  'programs:\\\n  kivsaver --root \\n\nlock: False\n'
expect_change "a name that only starts like kivsaver" 'programs: kivsaverx --root \\n\n' \
  'programs: kivsaverx --root \\n\\\n  kivsaver --root \\n\n'
expect_unchanged "kivsaver listed" 'programs:\t\\\n  maze --root \\n\\\n  kivsaver --root \\n\n'
expect_unchanged "kivsaver switched off, by path, with a visual and a name" \
  'programs:\t\\\n-  GL: "Kiv" /usr/bin/kivsaver --root --delay 9 \\n\\\n  maze --root \\n\n'

# Without a list, or without a file: the other settings as they were, then the system's list
# and kivsaver. A "programs:" inside another setting's continued value is no list.
system_list() {
  sed -n '/^\*programs:/,/[^\\]$/p' "$system" | sed 's/^\*//; $ s/$/\\/'
  printf '  kivsaver --root \\n\n'
}
system_list >"$E2E_TMP/system-list"
[ "$(wc -l <"$E2E_TMP/system-list")" -gt 100 ] || fail "cannot read the system's list"
for before in none 'mode: one\nlock: False\n' 'textLiteral: a\\\nprograms: b\n'; do
  rm -f "$file"
  [ "$before" = none ] || printf '%b' "$before" >"$file"
  run_add
  [ "$ADD_STATUS" = 0 ] || fail "no list ($before): status $ADD_STATUS: $(cat "$E2E_TMP/stderr")"
  { [ "$before" = none ] || printf '%b' "$before"; cat "$E2E_TMP/system-list"; } >"$E2E_TMP/expected"
  cmp -s "$E2E_TMP/expected" "$file" || fail "no list ($before): $(diff "$E2E_TMP/expected" "$file")"
  [ "$(listed_programs "$file" | tail -n 1)" = "kivsaver --root" ] ||
    fail "no list ($before): X resources do not read kivsaver as the last entry"
done
# A new file is made as the user's other files are.
rm -f "$file"
(umask 027 && "$ADD_COMMAND" >/dev/null)
[ "$(stat -c %a "$file")" = 640 ] || fail "a new file with umask 027 has mode $(stat -c %a "$file")"

# A link stays a link to the same file; the file's permissions stay.
mkdir -p "$HOME/dotfiles"
printf 'programs: maze -root \\n\n' >"$HOME/dotfiles/xscreensaver"
chmod 600 "$HOME/dotfiles/xscreensaver"
rm -f "$file"
ln -s dotfiles/xscreensaver "$file"
run_add
[ -L "$file" ] && [ "$(readlink "$file")" = dotfiles/xscreensaver ] || fail "the link was replaced"
[ "$(listed_programs "$file" | tail -n 1)" = "kivsaver --root" ] || fail "the linked file is unchanged"
[ "$(stat -c %a "$HOME/dotfiles/xscreensaver")" = 600 ] || fail "the linked file's mode changed"
[ -z "$(find "$HOME" -name '.xscreensaver.*')" ] || fail "a temporary file was left"

# A file it cannot read: one line, status 1, nothing changed or left behind.
rm -f "$file"
mkdir "$file"
run_add
[ "$ADD_STATUS" = 1 ] || fail "a folder as ~/.xscreensaver: status $ADD_STATUS"
[ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] || fail "a folder as ~/.xscreensaver: $(cat "$E2E_TMP/stderr")"
[ -d "$file" ] && [ -z "$(ls -A "$file")" ] || fail "the folder changed"
[ -z "$(find "$HOME" -name '.xscreensaver.*')" ] || fail "a temporary file was left"
echo "ok: kivsaver-add-to-xscreensaver keeps the rest of the file"
