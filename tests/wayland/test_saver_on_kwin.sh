#!/usr/bin/env bash
# The saver on KWin (Plasma), driven by KWin's fake input. KWin lends its screenshots to no
# test client, so the saver's own protocol log shows what it draws: every output gets a layer
# surface of its own, configured at the output's size, and frames keep coming to each. A key
# ends it with status 0; a resting pointer, a click and moves along one axis do not, a move
# across both axes does; swayidle starts it.
source "$(dirname "$0")/lib.sh"
[ "$COMPOSITOR" = kwin_wayland ] || fail "this test is for COMPOSITOR=kwin_wayland"
: "${FAKE_INPUT:?FAKE_INPUT must name the fake_input test program}"
VIRTUAL_POINTER=$FAKE_INPUT
KIV_COMMAND=(env WAYLAND_DEBUG=client "$KIVSAVER")
start_compositor 2
start_pointer
# The saver's standard error, its protocol log among it.
saver_log=$E2E_TMP/stderr

# What the saver printed besides its protocol log.
saver_messages() {
  grep -v '^\[[0-9. ]*\] ' "$saver_log" || true
}

# For each layer surface in the protocol log, one line: the size it was configured at, and how
# many buffers it was given since.
surface_frames() {
  awk '
    match($0, /get_layer_surface\(new id zwlr_layer_surface_v1@[0-9]+, wl_surface@[0-9]+/) {
      split(substr($0, RSTART, RLENGTH), ids, /@/)
      layer = ids[2] + 0; surface[layer] = ids[3] + 0; order[++n] = layer
    }
    match($0, /zwlr_layer_surface_v1@[0-9]+\.configure\([0-9]+, [0-9]+, [0-9]+\)/) {
      split(substr($0, RSTART, RLENGTH), parts, /[@.(, )]+/)
      size[parts[2] + 0] = parts[5] "x" parts[6]
    }
    match($0, /-> wl_surface@[0-9]+\.attach\(wl_buffer/) {
      split(substr($0, RSTART, RLENGTH), parts, /[@.]/)
      frames[parts[2] + 0]++
    }
    END { for (i = 1; i <= n; i++) print size[order[i]], frames[surface[order[i]]] + 0 }' \
    "$saver_log"
}

# Waits until each of the $1 outputs has a surface of OUTPUT_SIZE that has been given $2 more
# buffers (default 10) than when called.
wait_frames() {
  local outputs=$1 more=${2:-10} end=$((SECONDS + E2E_PATIENCE)) before now
  before=$(surface_frames | awk '{ print $2 }' | sort -n | head -n 1)
  while ((SECONDS < end)); do
    now=$(surface_frames)
    if [ "$(grep -c "^$OUTPUT_SIZE " <<<"$now")" = "$outputs" ] &&
      [ "$(awk '{ print $2 }' <<<"$now" | sort -n | head -n 1)" -ge $((${before:-0} + more)) ]; then
      return 0
    fi
    [ -z "${KIV_PID:-}" ] || expect_running "it started"
    sleep 0.1
  done
  fail "not $outputs surfaces of $OUTPUT_SIZE drawn: $(surface_frames | tr '\n' ';')"
}

start_saver() {
  start_kivsaver /s
  wait_frames 2
}

# Fails unless the saver ended with status 0 and printed nothing; $1 says on what.
expect_clean_end() {
  expect_exit "$1"
  [ -z "$(saver_messages)" ] || fail "$1: printed $(saver_messages)"
}

keeps_running() {
  pointer_command "$@"
  let_saver_handle_input
  expect_running "'$*'"
}

start_saver
echo "ok: both outputs get a surface of their size, drawn frame after frame"
pointer_command key 30
expect_clean_end "the key A"
echo "ok: a key ends it"

pointer_command abs 100 200
start_saver
# At rest while it draws some 120 frames, about two seconds.
wait_frames 2 120
expect_running "the pointer rested"
keeps_running rel 0 0
keeps_running click
keeps_running abs 100 250
keeps_running abs 300 200
keeps_running abs 100 700
pointer_command abs 300 250
expect_clean_end "a move to (300,250)"
echo "ok: from (100,200) at rest, the saver ended at (300,250) only"

command -v swayidle >/dev/null || { echo "SKIP: swayidle is not installed" >&2; exit 77; }
saver_log=$E2E_TMP/idle-stderr
KIV_PID=
printf -v command 'WAYLAND_DEBUG=client %q /s 2>%q; echo $? >%q' "$KIVSAVER" "$saver_log" \
  "$E2E_TMP/idle-status"
swayidle timeout 1 "$command" >"$E2E_TMP/swayidle.log" 2>&1 &
swayidle=$!
E2E_CHILDREN+=("$swayidle")
pids=
end=$((SECONDS + E2E_PATIENCE))
while ((SECONDS < end)); do
  pids=$(saver_pids)
  [ -n "$pids" ] && break
  kill -0 "$swayidle" 2>/dev/null || fail "swayidle ended: $(cat "$E2E_TMP/swayidle.log")"
  sleep 0.1
done
[ "$(wc -w <<<"$pids")" = 1 ] || fail "not one saver: '$pids'"
E2E_CHILDREN+=("$pids")
# Without the daemon, nothing starts the saver again once the key has made the seat busy.
wait_frames 2
kill "$swayidle"
pointer_command key 30
end=$((SECONDS + E2E_PATIENCE))
while ((SECONDS < end)); do
  [ -s "$E2E_TMP/idle-status" ] && break
  sleep 0.1
done
[ "$(cat "$E2E_TMP/idle-status" 2>/dev/null)" = 0 ] ||
  fail "the saver swayidle started ended with '$(cat "$E2E_TMP/idle-status" 2>/dev/null)'"
[ -z "$(saver_messages)" ] || fail "the saver printed $(saver_messages)"
echo "ok: swayidle started the saver after a second"
