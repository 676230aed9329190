# What the Linux and the Windows benchmarks measure alike. Source it from a script that defines
# start_saver (which sets SAVER_PID) and fail.

# The value of KEY in a line of KEY=VALUE words.
value() { tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"; }

# Arithmetic with three decimals.
calc() { awk "BEGIN { printf \"%.3f\", ($1) }"; }

# The larger of two numbers.
larger() { awk -v a="$1" -v b="$2" 'BEGIN { m = a; if (b + 0 > a + 0) m = b; printf "%.3f", m }'; }

# The processor time process $1 has used so far, in milliseconds (user and system).
cpu_ms() {
  awk -v tick="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) * 1000 / tick }' "/proc/$1/stat"
}

# "ok" when the awk condition holds, else "MISSED".
verdict() { awk "BEGIN { print ($1) ? \"ok\" : \"MISSED\" }"; }

# Key to end of process, over LATENCY_RUNS runs, each after 1 to 2 s of drawing so that the key
# lands at different points of a figure; sets WORST_LATENCY_MS. The time includes starting
# xdotool, whose time alone, with no saver to end, is the worst of five: XDOTOOL_MS.
run_exit_latency() {
  local run start end watchdog status ended
  WORST_LATENCY_MS=0
  for ((run = 1; run <= LATENCY_RUNS; run++)); do
    start_saver
    sleep "1.$((RANDOM % 10))"
    start=$(date +%s%N)
    xdotool key shift
    sleep 10 &
    watchdog=$!
    status=0
    wait -n -p ended "$SAVER_PID" "$watchdog" || status=$?
    end=$(date +%s%N)
    [ "$ended" = "$SAVER_PID" ] || fail "the saver still ran 10 s after a key"
    kill "$watchdog"
    [ "$status" = 0 ] || fail "the saver ended on a key with status $status"
    SAVER_PID=
    WORST_LATENCY_MS=$(larger "$(calc "($end - $start) / 1e6")" "$WORST_LATENCY_MS")
  done
  XDOTOOL_MS=0
  for ((run = 1; run <= 5; run++)); do
    start=$(date +%s%N)
    xdotool key shift
    end=$(date +%s%N)
    XDOTOOL_MS=$(larger "$(calc "($end - $start) / 1e6")" "$XDOTOOL_MS")
  done
}

# start_xvfb WxH: an Xvfb of this size on a free display number; sets XVFB_PID and DISPLAY. The
# caller's WORK folder takes its log.
start_xvfb() {
  local number='' i
  : >"$WORK/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset \
    3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for ((i = 0; i < 100; i++)); do
    number=$(cat "$WORK/display")
    [ -n "$number" ] && break
    sleep 0.1
  done
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$number"
}
