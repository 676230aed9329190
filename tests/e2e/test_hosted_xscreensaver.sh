# XScreenSaver runs kivsaver --root in its own window: kivsaver draws there, makes no window of
# its own and ends when a key ends the saver. The settings line that xscreensaver-settings writes
# draws with the options it gives, whatever the stored settings say.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/host_lib.sh"

start_display 1024x768
start_xscreensaver_for "$KIVSAVER --root"
before=$(window_clients)
xscreensaver_select_first
pid=$(wait_hosted_count 1)
window=$(process_env "$pid" XSCREENSAVER_WINDOW)
xwininfo -id "$window" | grep -q '"XScreenSaver"' || fail "XSCREENSAVER_WINDOW=$window"
wait_colours 50 >/dev/null
expect_no_saver_windows "$before" "$window"

key_ends_savers "$pid"

# The stored pen is 40 wide and copies on black; the command line asks for 3 on white.
mkdir -p "$HOST_HOME/.config/KivR100"
printf '[Setting]\nLineWidth=40\nDrawMode=1\nInit=Initialized\n' \
  >"$HOST_HOME/.config/KivR100/settings.ini"
give_to_host_user "$HOST_HOME/.config"
sed -i "s|^programs:.*|programs: $KIVSAVER --root --line-width 3 --draw-mode 2 \\\\n|" \
  "$HOST_HOME/.xscreensaver"
xscreensaver_select_first
pid=$(wait_hosted_count 1)
shots=()
for ((shot = 0; shot < 6; shot++)); do
  sleep 0.25
  kill -STOP "$pid"
  import -window root "$E2E_TMP/shot$shot.png"
  kill -CONT "$pid"
  shots+=("$E2E_TMP/shot$shot.png")
done
# A large figure may cover most of one shot: the background is what most shots show most.
top=$(for shot in "${shots[@]}"; do
  convert "$shot" -format %c histogram:info:- | sort -rn | awk 'NR == 1 { print $3 }'
done | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }')
[ "$top" = "#FFFFFF" ] || fail "--draw-mode 2: background $top, not white"
# Of the inked pixels, the share that keeps a 7 x 7 square of ink around it: nearly all for a
# 40-pixel pen, few for a 3-pixel one (where many strokes cross).
thick=$(for shot in "${shots[@]}"; do
  convert "$shot" -fill black +opaque white -negate -format '%[fx:mean] ' -write info: \
    -morphology Erode Square:3 -format '%[fx:mean]\n' info:
done | awk '$1 > 0 { print $2 / $1 }' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
awk -v t="$thick" 'BEGIN { exit !(t < 0.5) }' || fail "--line-width 3: strokes as broad as $thick"
key_ends_savers "$pid"
echo "PASS"
