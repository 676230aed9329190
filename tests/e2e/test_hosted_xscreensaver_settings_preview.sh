# The real xscreensaver-settings, opening with kivsaver chosen (the one saver of the user's
# XScreenSaver settings), runs kivsaver's preview in the pane of its page: the preview's command
# line reaches kivsaver as `--root --window-id ID`, and the pane fills with the figures' colours.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"

start_display 1024x768
start_xscreensaver_for "$KIVSAVER --root"
as_host_user xscreensaver-settings >"$E2E_TMP/settings.log" 2>&1 &
E2E_CHILDREN+=("$!")

# The preview starts once the page is up; a preview that ends at once leaves only its words.
end=$((SECONDS + E2E_PATIENCE))
until pid=$(hosted_pids) && [ -n "$pid" ]; do
  ((SECONDS < end)) ||
    fail "no preview runs; xscreensaver-settings said: $(cat "$E2E_TMP/settings.log")"
  sleep 0.2
done
[ "$(wc -l <<<"$pid")" = 1 ] || fail "more than one preview: $pid"
settings=$(ps -o ppid= -p "$pid" | tr -d ' ')
parent=$(tr '\0' '\n' <"/proc/$settings/cmdline" | head -n 1)
[ "$parent" = xscreensaver-settings ] || fail "the preview was started by $parent"
E2E_CHILDREN+=("$settings")
mapfile -d '' -t command <"/proc/$pid/cmdline"
pane=${command[3]:-}
[ "${command[*]}" = "$KIVSAVER --root --window-id $pane" ] || fail "the preview ran: ${command[*]}"
xwininfo -id "$pane" | grep -q '"XScreenSaver Settings Preview"' ||
  fail "--window-id $pane is not the preview's pane: $(xwininfo -id "$pane")"
eval "$(xdotool getwindowgeometry --shell "$pane")"
wait_colours 50 "${WIDTH}x${HEIGHT}+${X}+${Y}" >/dev/null

# The end of the settings, and so of the pane, ends the preview.
kill -TERM "$settings"
wait_gone "$pid $settings"
echo "PASS"
