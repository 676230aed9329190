#!/usr/bin/env bash
# A SIGTERM at any point of the first run's save ends the saver (status 143) with the settings
# either as they were or complete, and no other file beside them: while the new file is written
# and synced, while it is put in place, while its folder is synced; with the file system's
# unnamed files and without them. strace holds the chosen system call for ten seconds, long
# enough for a busy machine to see it held, and the signal comes meanwhile.
source "$(dirname "$0")/lib.sh"
: "${NO_UNNAMED_FILES:?NO_UNNAMED_FILES must name the library that hides unnamed files}"
if ! strace -o /dev/null true 2>/dev/null; then
  echo "needs strace, allowed to trace"
  exit 77
fi
start_display 640x480
FOLDER=$(dirname "$SETTINGS")
BEFORE=$'# mine\n[Setting]\nLineWidth=3'
DEFAULTS=$'[Setting]\nLineWidth=10\nRStep=11\nGStep=13\nBStep=17\nMoveOn=1\nDrawMode=1\nInit=Initialized'
RENAMES=rename,renameat,renameat2

# What is stored first ("fresh": nothing)|files ("unnamed", or "named" where there are none)|
# system calls held|which of them is held (1: the first)|what the settings hold afterwards
cases=(
  "fresh|unnamed|fsync|1|nothing"
  "old|unnamed|fsync|1|old"
  "fresh|unnamed|linkat|1|defaults"
  "old|unnamed|linkat|1|defaults"
  "old|unnamed|$RENAMES|1|defaults"
  "old|unnamed|fsync|2|defaults"
  "fresh|named|fsync|1|defaults"
  "old|named|fsync|1|defaults"
  "old|named|$RENAMES|1|defaults"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r stored files calls which after <<<"$entry"
  label="[$entry]"
  rm -rf "$FOLDER"
  if [ "$stored" = old ]; then
    mkdir -p "$FOLDER"
    printf '%s\n' "$BEFORE" >"$SETTINGS"
  fi
  preload=()
  [ "$files" = named ] && preload=(env "LD_PRELOAD=$NO_UNNAMED_FILES")
  log="$E2E_TMP/strace.log"
  rm -f "$log"
  # linkat too, which puts only unnamed files in place.
  KIV_COMMAND=(strace -f -o "$log" -e "trace=$calls,linkat"
    -e "inject=$calls:delay_enter=10000000:when=$which"
    "${preload[@]}" "$KIVSAVER")
  start_kivsaver /s

  # The held call is the one the log has begun but not ended.
  end=$((SECONDS + E2E_PATIENCE))
  while ((SECONDS < end)); do
    [ "$(grep -cE "^[0-9]+ +(${calls//,/|})\(" "$log" 2>/dev/null || true)" -ge "$which" ] && break
    sleep 0.05
  done
  held=$(grep -E "^[0-9]+ +(${calls//,/|})\(" "$log" | sed -n "${which}p")
  [ -n "$held" ] || fail "$label: the save never reached the held call: $(cat "$log")"
  kill -TERM "${held%% *}"

  status=$(wait_exit "$KIV_PID")
  [ "$status" = 143 ] || fail "$label: ended with '$status', not 143: $(cat "$E2E_TMP/stderr")"
  case $after in
    nothing) expected= ;;
    old) expected=settings.ini content=$BEFORE ;;
    defaults) expected=settings.ini content=$DEFAULTS ;;
  esac
  # The comment stays, set apart from the group.
  [ "$after:$stored" = defaults:old ] && content=$'# mine\n\n'$DEFAULTS
  if [ "$files" = named ] && grep -q 'linkat(' "$log"; then
    fail "$label: an unnamed file was used: $(cat "$log")"
  fi
  left=$(ls -A "$FOLDER" 2>/dev/null || true)
  [ "$left" = "$expected" ] || fail "$label: the folder holds '$left', not '$expected'"
  if [ -n "$expected" ]; then
    [ "$(cat "$SETTINGS")" = "$content" ] || fail "$label: the settings hold $(cat "$SETTINGS")"
  fi
  echo "ok: $label: $held"
done
