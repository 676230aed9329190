#!/usr/bin/env bash
# Hostile and careless settings files and folders. What the program cannot read stops the saver
# and the dialog at once with status 1 and one line, and stays as it was; a link is written
# through; a shared runtime folder changes nothing outside the user's own. Another user's link:
# test_store_planted_link.sh.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dialog_lib.sh"
start_display 640x480
FOLDER=$(dirname "$SETTINGS")

reset_settings() {
  rm -rf "$FOLDER" "$E2E_TMP/dotfiles"
  mkdir -p "$FOLDER"
}

# Runs the saver until its window shows, then ends it with a key; checks status 0 and that stderr
# holds exactly the given line pattern, or nothing.
expect_saver_runs() {
  local label=$1 line=${2:-}
  start_kivsaver /s
  wait_window kiv >/dev/null
  xdotool key a
  [ "$(wait_exit "$KIV_PID")" = 0 ] || fail "$label: the saver did not end on a key"
  if [ -z "$line" ]; then
    [ ! -s "$E2E_TMP/stderr" ] || fail "$label: printed $(cat "$E2E_TMP/stderr")"
  else
    [ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] && grep -qF -- "$line" "$E2E_TMP/stderr" ||
      fail "$label: not the one line '$line': $(cat "$E2E_TMP/stderr")"
  fi
}

# Settings paths the saver and the dialog refuse, each made by a function: its name|the reason.
fifo() { mkfifo "$SETTINGS"; }
folder() { mkdir "$SETTINGS"; }
zeros() { head -c 4096 /dev/zero >"$SETTINGS"; }
zero_in_value() { printf '[Setting]\nLineWidth=1\x000\nInit=Initialized\n' >"$SETTINGS"; }
two_mebibytes() { { printf '[Setting]\n#'; head -c 2097152 /dev/zero | tr '\0' x; } >"$SETTINGS"; }
refused=(
  "fifo|it is a FIFO, not a regular file"
  "folder|it is a folder, not a regular file"
  "zeros|it contains a zero byte"
  "zero_in_value|it contains a zero byte"
  "two_mebibytes|it is larger than 1 MiB"
)
for entry in "${refused[@]}"; do
  IFS='|' read -r make reason <<<"$entry"
  for mode in /s /c; do
    reset_settings
    "$make"
    expect_refusal "$make, $mode" "$mode" "$SETTINGS" "$reason"
  done
done
# The FIFO held no lock and left nothing behind: the next start runs.
reset_settings
expect_saver_runs "after the refusals"

# Values the key file reader cannot take as text, and one of 900 kB: refused by name, quoting at
# most the value's start. Each made by a function: its name|what the one line holds.
invalid_escape() { printf '[Setting]\nInit=Initialized\nLineWidth=5\\\n' >"$SETTINGS"; }
not_utf8() { printf '[Setting]\nInit=Initialized\nLineWidth=\377\3761\n' >"$SETTINGS"; }
long_value() {
  { printf '[Setting]\nInit=Initialized\nLineWidth='; head -c 921600 /dev/zero | tr '\0' 7; } \
    >"$SETTINGS"
}
values=(
  'invalid_escape|"LineWidth" = "5\\"'
  'not_utf8|"LineWidth" = "'
  'long_value|"... (921600 bytes)'
)
for entry in "${values[@]}"; do
  IFS='|' read -r make part <<<"$entry"
  reset_settings
  "$make"
  expect_refusal "$make" /s "$part" "$SETTINGS"
  [ "$(wc -c <"$E2E_TMP/stderr")" -lt 400 ] || fail "$make: a line of $(wc -c <"$E2E_TMP/stderr") bytes"
done

# A linked settings file: the first run writes its defaults through the link, into the target,
# which keeps its permissions.
reset_settings
mkdir -p "$E2E_TMP/dotfiles"
printf '# mine\n[Setting]\nLineWidth=3\n' >"$E2E_TMP/dotfiles/kivsaver.ini"
chmod 600 "$E2E_TMP/dotfiles/kivsaver.ini"
ln -s ../../dotfiles/kivsaver.ini "$SETTINGS"
expect_saver_runs "link"
[ -L "$SETTINGS" ] || fail "link: the link was replaced"
grep -qx 'Init=Initialized' "$E2E_TMP/dotfiles/kivsaver.ini" && grep -qx '# mine' "$E2E_TMP/dotfiles/kivsaver.ini" ||
  fail "link: the target holds $(cat "$E2E_TMP/dotfiles/kivsaver.ini")"
[ "$(stat -c %a "$E2E_TMP/dotfiles/kivsaver.ini")" = 600 ] || fail "link: the target's permissions changed"

# A dangling link gets its target where the target's folder exists, and is reported where not.
reset_settings
mkdir -p "$E2E_TMP/dotfiles"
ln -s "$E2E_TMP/dotfiles/new.ini" "$SETTINGS"
expect_saver_runs "dangling link"
[ -L "$SETTINGS" ] && grep -qx 'Init=Initialized' "$E2E_TMP/dotfiles/new.ini" ||
  fail "dangling link: no target written"
reset_settings
ln -s "$E2E_TMP/dotfiles/missing/new.ini" "$SETTINGS"
expect_saver_runs "link into a missing folder" \
  "cannot write the settings file $SETTINGS, a link to $E2E_TMP/dotfiles/missing/new.ini: its folder cannot be opened"
[ ! -e "$E2E_TMP/dotfiles" ] || fail "link into a missing folder: $(find "$E2E_TMP/dotfiles") created"

# A runtime folder that everybody may write to, where another user holds kivsaver.lock: the lock
# goes to the settings folder instead, and the saver runs.
reset_settings
mkdir -p "$E2E_TMP/shared"
chmod 1777 "$E2E_TMP/shared"
touch "$E2E_TMP/shared/kivsaver.lock"
# --no-fork: the process that holds the lock is the one that the clean-up ends.
flock --no-fork "$E2E_TMP/shared/kivsaver.lock" sleep 60 </dev/null >/dev/null 2>&1 &
E2E_CHILDREN+=("$!")
end=$((SECONDS + E2E_PATIENCE))
while ((SECONDS < end)); do
  flock --nonblock "$E2E_TMP/shared/kivsaver.lock" true || break
  sleep 0.1
done
XDG_RUNTIME_DIR="$E2E_TMP/shared" expect_saver_runs "shared runtime folder"
[ -e "$FOLDER/kivsaver.lock" ] || fail "shared runtime folder: no lock in the settings folder"

# The dialog shows a stored width that is not UTF-8 made valid, without a warning; OK answers it
# with the usual message and saves nothing.
store_settings '[Setting]\nLineWidth=\377\3761\nInit=Initialized\n'
open_dialog /c
sleep 1
xdotool key Return
message=$(wait_message_box)
xdotool windowfocus --sync "$message"
xdotool key Return
sleep 0.3
xdotool windowfocus --sync "$dialog"
xdotool key Escape
expect_clean_exit "width not UTF-8"
expect_settings_kept "width not UTF-8:"
echo "ok: ${#refused[@]} files and ${#values[@]} values refused, links, shared runtime folder"
