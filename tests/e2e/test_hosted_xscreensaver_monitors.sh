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
wait_colours 50 1024x768+0+0 >/dev/null
wait_colours 50 1024x768+1024+0 >/dev/null
# Each process draws where its own window is: held still, one half stops changing once the X
# server has drawn what the process sent before it stopped. The other saver drawing there too
# would keep it changing.
for pid in $pids; do
  window=$(process_env "$pid" XSCREENSAVER_WINDOW)
  left=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $NF }')
  kill -STOP "$pid"
  import -window root -crop "1024x768+$left+0" "$E2E_TMP/still.png"
  end=$((SECONDS + E2E_PATIENCE))
  while :; do
    sleep 0.3
    mv "$E2E_TMP/still.png" "$E2E_TMP/before.png"
    import -window root -crop "1024x768+$left+0" "$E2E_TMP/still.png"
    changed=$(compare -metric AE "$E2E_TMP/before.png" "$E2E_TMP/still.png" null: 2>&1 || true)
    [ "$changed" = 0 ] && break
    ((SECONDS < end)) || fail "the half at $left kept changing ($changed pixels) while its saver was held"
  done
  kill -CONT "$pid"
done
key_ends_savers "$pids"
echo "PASS"
