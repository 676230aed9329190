#!/usr/bin/env bash
# While a saver runs, another start of the program, as saver or as dialog, ends at once with
# status 0 and leaves the running one alone.
source "$(dirname "$0")/wine_lib.sh"
start_display 1024x768

start_kivsaver /s
wait_window kiv 30 >/dev/null
first=$KIV_PID
for arguments in /s /c ""; do
  # shellcheck disable=SC2086  # "" stands for no argument at all
  run_kivsaver $arguments
  [ "$KIV_STATUS" = 0 ] || fail "a second start with '$arguments' ended with status $KIV_STATUS"
done
[ "$(xdotool search --onlyvisible --name '^kiv$' | wc -l)" = 1 ] || fail "two saver windows"
[ -z "$(xdotool search --onlyvisible --name 'ﾊﾟﾐﾛの設定')" ] || fail "a dialog opened"
[ "$(wait_exit "$first" 1)" = running ] || fail "the first saver ended"

xdotool mousemove 512 384 key Escape
[ "$(wait_exit "$first")" = 0 ] || fail "the first saver did not end on a key"
echo ok
