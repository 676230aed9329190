#!/usr/bin/env bash
# kivsaver-add-to-xscreensaver against a table of ~/.xscreensaver files: the entry goes at the
# end of the "programs:" list and nothing else in the file changes; a list that has kivsaver
# already, even switched off, is left as it is; without a list, the system's list comes first;
# links stay links, permissions stay, and a file it cannot read or write, or one with CR LF line
# ends, is reported in one line and left alone. In a home folder that takes no new file, a file
# the user may write is written in place, and put back as it was when the write fails.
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
# As xscreensaver-settings writes it: each entry padded with tabs, and an empty line ending the
# list, which stays its last line.
settings_list='programs:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n'
expect_change "a list written by xscreensaver-settings" \
  "# XScreenSaver Preferences File\n\nselected:\t1\n\n${settings_list}\n\npointerHysteresis:  10\n" \
  "# XScreenSaver Preferences File\n\nselected:\t1\n\n${settings_list}  kivsaver --root \\\\n\\\\\n\n\npointerHysteresis:  10\n"
expect_change "an empty line that ends an entry cut in two" 'programs: maze \\\n\nlock: False\n' \
  'programs: maze \\\n \\n\\\n  kivsaver --root \\n\nlock: False\n'
expect_change "a list that goes on to the end of the file" 'mode: one\nprograms: maze -root \\n\\\n' \
  'mode: one\nprograms: maze -root \\n\\\n  kivsaver --root \\n\n'
expect_change "a last line without a line end" 'programs: maze -root \\n\nlock: False' \
  'programs: maze -root \\n\\\n  kivsaver --root \\n\nlock: False'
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

# A refusal: status 1, nothing on standard output, and one line on standard error that says $2.
expect_refused() {
  local what=$1 words=$2
  [ "$ADD_STATUS" = 1 ] || fail "$what: status $ADD_STATUS"
  [ ! -s "$E2E_TMP/stdout" ] || fail "$what: $(cat "$E2E_TMP/stdout")"
  [ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] && grep -q "$words" "$E2E_TMP/stderr" ||
    fail "$what: $(cat "$E2E_TMP/stderr")"
}

# CR LF line ends: XScreenSaver reads no list across them, so the file is left as it is.
rm -rf "$file"
printf 'mode: one\r\nprograms: \\\r\n  maze -root \\n\\\r\n\r\n' >"$file"
cp -p "$file" "$E2E_TMP/before"
run_add
expect_refused "CR LF line ends" "CR LF"
cmp -s "$E2E_TMP/before" "$file" || fail "a file with CR LF line ends changed: $(cat -A "$file")"
[ -z "$(find "$HOME" -name '.xscreensaver.*')" ] || fail "a temporary file was left"

# A home folder that takes no new file, tried by a user whom permissions bind: the hosts' user
# when the test runs as root. Its temporary folder must be empty afterwards.
locked="$E2E_TMP/locked"
user_tmp="$E2E_TMP/user-tmp"
mkdir -p "$locked" "$user_tmp"
if [ "$(id -u)" = 0 ]; then
  chmod 711 "$E2E_TMP"
  chown 65534:65534 "$user_tmp"
  as_user() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      env HOME="$locked" TMPDIR="$user_tmp" PATH="$PATH" "$@"
  }
  give() { chown -h 65534:65534 "$@"; }
else
  as_user() { env HOME="$locked" TMPDIR="$user_tmp" "$@"; }
  give() { :; }
fi
run_locked() {
  ADD_STATUS=0
  as_user "$ADD_COMMAND" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" || ADD_STATUS=$?
  [ -z "$(ls -A "$user_tmp")" ] || fail "temporary files were left: $(ls -A "$user_tmp")"
}
locked_file="$locked/.xscreensaver"
chmod 555 "$locked"
run_locked
expect_refused "no file in a locked home folder" "cannot create"
[ ! -e "$locked_file" ] || fail "a file appeared in the locked home folder"

# A file the user may write is written in place: the same file, its mode kept.
chmod 755 "$locked"
printf 'programs: maze -root \\n\n' >"$locked_file"
give "$locked_file"
chmod 640 "$locked_file"
inode=$(stat -c %i "$locked_file")
chmod 555 "$locked"
run_locked
[ "$ADD_STATUS" = 0 ] || fail "a writable file in a locked home folder: $(cat "$E2E_TMP/stderr")"
printf 'programs: maze -root \\n\\\n  kivsaver --root \\n\n' >"$E2E_TMP/expected"
cmp -s "$E2E_TMP/expected" "$locked_file" || fail "written in place: $(cat -A "$locked_file")"
[ "$(stat -c '%i %a' "$locked_file")" = "$inode 640" ] ||
  fail "the file written in place is now $(stat -c 'inode %i, mode %a' "$locked_file")"

# Through a link into a locked folder as well: the link and the file it names stay.
chmod 755 "$locked"
rm -f "$locked_file"
mkdir -p "$locked/dotfiles"
printf 'programs: maze -root \\n\n' >"$locked/dotfiles/xscreensaver"
give "$locked/dotfiles/xscreensaver"
chmod 600 "$locked/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$locked_file"
chmod 555 "$locked" "$locked/dotfiles"
run_locked
[ "$ADD_STATUS" = 0 ] || fail "a link in a locked home folder: $(cat "$E2E_TMP/stderr")"
[ "$(readlink "$locked_file")" = dotfiles/xscreensaver ] || fail "the link changed"
cmp -s "$E2E_TMP/expected" "$locked/dotfiles/xscreensaver" ||
  fail "the linked file: $(cat -A "$locked/dotfiles/xscreensaver")"
[ "$(stat -c %a "$locked/dotfiles/xscreensaver")" = 600 ] || fail "the linked file's mode changed"

# A file the user may not write either: refused, unchanged.
chmod 755 "$locked" "$locked/dotfiles"
rm -rf "$locked_file" "$locked/dotfiles"
printf 'programs: maze -root \\n\n' >"$locked_file"
give "$locked_file"
chmod 444 "$locked_file"
cp -p "$locked_file" "$E2E_TMP/before"
chmod 555 "$locked"
run_locked
expect_refused "a read-only file in a locked home folder" "neither"
cmp -s "$E2E_TMP/before" "$locked_file" || fail "the read-only file changed"

# A full disk: the file stays as it was, whether the new one is written beside it (home folder
# mode 755) or in place (555, where a write that fails half-way puts the old file back), and no
# temporary file is left. Mounting needs root; a mount namespace of the test's own takes the
# mount away with it. The user is the one of the cases above.
need_root "a full disk, a small file system mounted for the test,"
user=$(id -u) group=$(id -g)
[ "$user" != 0 ] || user=65534 group=65534
on_full_disk() {
  local what=$1 mode=$2 words=$3 full="$E2E_TMP/full-$2"
  mkdir "$full"
  as_root unshare --mount --propagation private bash -euc '
    full=$1 mode=$2 user_tmp=$3 command=$4 out=$5 user=$6 group=$7
    # Two pages: the old file fills one and a filler the other; the new file needs two.
    mount -t tmpfs -o "size=8k,mode=$mode" tmpfs "$full"
    { printf "# %04060d\n" 0; printf "programs: maze -root \\\\n\n"; } >"$full/.xscreensaver"
    chown "$user:$group" "$full" "$full/.xscreensaver"
    head -c 4096 /dev/zero >"$full/filler"
    cp "$full/.xscreensaver" "$out/before"
    status=0
    setpriv --reuid="$user" --regid="$group" --clear-groups env HOME="$full" \
      TMPDIR="$user_tmp" PATH="$PATH" "$command" >"$out/stdout" 2>"$out/stderr" || status=$?
    echo "$status" >"$out/status"
    cp "$full/.xscreensaver" "$out/after"
    ls -A "$full" >"$out/listed"' - "$full" "$mode" "$user_tmp" "$ADD_COMMAND" "$E2E_TMP" \
    "$user" "$group"
  ADD_STATUS=$(cat "$E2E_TMP/status")
  expect_refused "$what" "$words"
  cmp -s "$E2E_TMP/before" "$E2E_TMP/after" || fail "$what: the file is not as it was"
  [ "$(cat "$E2E_TMP/listed")" = "$(printf '.xscreensaver\nfiller')" ] ||
    fail "$what: the folder holds $(cat "$E2E_TMP/listed")"
  [ -z "$(ls -A "$user_tmp")" ] || fail "$what: temporary files were left: $(ls -A "$user_tmp")"
}
on_full_disk "a full disk" 755 "No space left"
on_full_disk "a write in place on a full disk" 555 "as it was"
echo "ok: kivsaver-add-to-xscreensaver keeps the rest of the file"
