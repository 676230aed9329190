# On a screen of two monitors XScreenSaver starts one kivsaver per monitor, at the same time, each
# in its own window: no lock keeps the second out, and each draws on its own half.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"

start_display 2048x768
# The first monitor takes over the output, whose own monitor would otherwise span both.
xrandr --setmonitor LEFT 1024/271x768/203+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1024/271x768/203+1024+0 none >/dev/null
start_xscreensaver_for "$KIVSAVER --root"
xscreensaver_select_first
pids=$(wait_hosted_count 2)
windows=$(for pid in $pids; do process_env "$pid" XSCREENSAVER_WINDOW; done | sort -u)
[ "$(wc -l <<<"$windows")" = 2 ] || fail "the two savers share a window: $windows"
wait_colours 50 5 1024x768+0+0 >/dev/null
wait_colours 50 5 1024x768+1024+0 >/dev/null
# Each process draws where its own window is: held still, one half stops changing.
for pid in $pids; do
  window=$(process_env "$pid" XSCREENSAVER_WINDOW)
  left=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $NF }')
  kill -STOP "$pid"
  sleep 0.1
  import -window root -crop "1024x768+$left+0" "$E2E_TMP/still1.png"
  sleep 0.3
  import -window root -crop "1024x768+$left+0" "$E2E_TMP/still2.png"
  kill -CONT "$pid"
  changed=$(compare -metric AE "$E2E_TMP/still1.png" "$E2E_TMP/still2.png" null: 2>&1 || true)
  [ "$changed" = 0 ] || fail "the half at $left changed by $changed pixels while its saver was held"
done
key_ends_savers "$pids"
echo "PASS"
