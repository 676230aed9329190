#!/usr/bin/env bash
# Another user's link in place of the missing settings folder is not followed, and nothing is
# created in its target; the saver runs and says in one line why it wrote nothing.
source "$(dirname "$0")/lib.sh"
need_root "a link that another user owns"
start_display 640x480
FOLDER=$(dirname "$SETTINGS")
# Another user's account, to own what another user would plant.
OTHER_USER=65534

mkdir -p "$E2E_TMP/theirs"
ln -s "$E2E_TMP/theirs" "$FOLDER"
as_root chown -h "$OTHER_USER:$OTHER_USER" "$FOLDER"
[ "$(stat -c %u "$FOLDER")" = "$OTHER_USER" ] || fail "the link is not another user's"
start_kivsaver /s
wait_window kiv >/dev/null
xdotool key a
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "the saver did not end on a key"
line="the folder $FOLDER is a link that another user made; it is not followed"
[ "$(wc -l <"$E2E_TMP/stderr")" = 1 ] && grep -qF -- "$line" "$E2E_TMP/stderr" ||
  fail "not the one line '$line': $(cat "$E2E_TMP/stderr")"
[ -z "$(ls -A "$E2E_TMP/theirs")" ] || fail "$(ls -A "$E2E_TMP/theirs") created in the link's target"
echo "ok: the planted link was not followed"
