#!/usr/bin/env bash
# The argument text decides: "/S" runs the saver as "/s" does; the host's preview and settings
# calls ("/p 1234", "/c:1234") and anything else end the program at once with
# status 0, reading and writing no settings.
source "$(dirname "$0")/wine_lib.sh"
start_display 1024x768

cases=("/c:1234" "/p 1234" "x" "/s/s" "/a" "/S 1")
select_cases
for arguments in "${cases[@]}"; do
  # shellcheck disable=SC2086  # each case is the argument text as Windows hands it over
  run_kivsaver $arguments
  [ "$KIV_STATUS" = 0 ] || fail "'$arguments' ended with status $KIV_STATUS"
  [ -z "$(stored_settings)" ] || fail "'$arguments' stored settings: $(stored_settings)"
done

start_kivsaver /S
wait_window kiv 30 >/dev/null
[ "$(stored_settings | grep -c .)" = 7 ] || fail "/S wrote no defaults"
xdotool mousemove 512 384 key space
[ "$(wait_exit "$KIV_PID")" = 0 ] || fail "/S did not end on a key"
echo ok
