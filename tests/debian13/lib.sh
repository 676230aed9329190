# shellcheck shell=bash
# Runs programs of the Debian 13 root that scripts/setup-debian13-root.sh makes, for tests that
# check kivsaver, built on this machine, against Debian 13's compositors and tools. Source it
# after tests/e2e/lib.sh and call debian13_require; then debian13_start starts a program of the
# root in the background and debian13_run runs one to its end; debian13_lay_over shows them an
# install of this build over the root's /usr. The programs see the machine's /tmp, where the
# tests' folders and sockets are. Entering the root needs root: a test run by another user goes
# through `sudo -n`. Whatever a test started in the root is ended, and waited for, when the test
# ends, by debian13_cleanup.

DEBIAN13_ROOT=/var/lib/kivsaver/debian13
DEBIAN13_ENTER=()
# The process ids of what debian13_start started, each the first of its process namespace, and of
# the processes that started them.
DEBIAN13_PIDS=()
DEBIAN13_LAUNCHERS=()

# Skips the test (status 77), naming what is missing, unless the root is ready and this user
# may enter it.
debian13_require() {
  local here setup verdict
  here=$(dirname "${BASH_SOURCE[0]}")
  setup=$here/../../scripts/setup-debian13-root.sh
  if ! verdict=$("$setup" --check); then
    echo "SKIP: $verdict (scripts/setup-debian13-root.sh makes it)" >&2
    exit 77
  fi
  DEBIAN13_ENTER=("$(realpath "$here/enter_root.sh")" "$DEBIAN13_ROOT")
  if [ "$(id -u)" != 0 ]; then
    local missing
    missing=$(root_missing)
    [ -z "$missing" ] || skip_test "entering the Debian 13 root needs root, and $missing"
    DEBIAN13_ENTER=(sudo -n "${DEBIAN13_ENTER[@]}")
  fi
  case $E2E_TMP in
    /tmp/*) ;;
    *) fail "the test's folder $E2E_TMP is not under /tmp, which the root shares" ;;
  esac
}

# From now on, the programs that debian13_start and debian13_run start see the install staged in
# the folder $1 (a DESTDIR with the prefix /usr) over the root's /usr, each in its own mount
# namespace, while the root itself stays as it was. Call it after debian13_require.
debian13_lay_over() {
  local stage
  stage=$(realpath "$1")
  # The root is the last word of the command that enters it, and the option goes before it.
  unset 'DEBIAN13_ENTER[-1]'
  DEBIAN13_ENTER+=(--lay-over "$stage" "$DEBIAN13_ROOT")
}

# Starts the program $3... of the root in the background as the user $1, its output in the file
# $2; sets DEBIAN13_PID to its process id once it runs as that user. debian13_wait then waits
# for its end.
debian13_start() {
  local user=$1 log=$2 program=$3 pid_file end=$((SECONDS + E2E_PATIENCE))
  shift 2
  pid_file=$(mktemp -u "$E2E_TMP/debian13.XXXXXX")
  DEBIAN13_STATUS=$pid_file.status
  (
    status=0
    "${DEBIAN13_ENTER[@]}" "$user" "$user" "$pid_file" "$@" >"$log" 2>&1 || status=$?
    echo "$status" >"$DEBIAN13_STATUS.new" && mv "$DEBIAN13_STATUS.new" "$DEBIAN13_STATUS"
  ) &
  DEBIAN13_LAUNCHERS+=("$!")
  while ((SECONDS < end)); do
    DEBIAN13_PID=$(cat "$pid_file" 2>/dev/null || true)
    [ -n "$DEBIAN13_PID" ] && break
    kill -0 "$!" 2>/dev/null || fail "$program did not start in the Debian 13 root: $(cat "$log")"
    sleep 0.05
  done
  [ -n "$DEBIAN13_PID" ] || fail "$program did not start in the Debian 13 root: $(cat "$log")"
  DEBIAN13_PIDS+=("$DEBIAN13_PID")
}

# Waits up to $1 seconds (default E2E_PATIENCE) for the end of what debian13_start started last;
# prints its status, or "running". Only a check that a program keeps running gives a limit.
debian13_wait() {
  local end=$((SECONDS + ${1:-$E2E_PATIENCE}))
  while ((SECONDS < end)); do
    if [ -s "$DEBIAN13_STATUS" ]; then
      cat "$DEBIAN13_STATUS"
      return 0
    fi
    sleep 0.1
  done
  echo running
}

# Runs the program $2... of the root as the user $1 (0 for root) to its end; its status is the
# program's.
debian13_run() {
  local user=$1 pid_file status=0
  shift
  pid_file=$(mktemp -u "$E2E_TMP/debian13.XXXXXX")
  "${DEBIAN13_ENTER[@]}" "$user" "$user" "$pid_file" "$@" || status=$?
  rm -f "$pid_file"
  return "$status"
}

# Ends what was started in the root, and waits until it and its launchers have gone: with the
# first process of a namespace the kernel ends the rest, and the mounts go.
debian13_cleanup() {
  local pid i
  for pid in "${DEBIAN13_PIDS[@]}"; do
    kill -TERM "$pid" 2>/dev/null || continue
    for ((i = 0; i < 100; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
  done
  for pid in "${DEBIAN13_LAUNCHERS[@]}"; do wait "$pid" 2>/dev/null || true; done
  DEBIAN13_PIDS=()
  DEBIAN13_LAUNCHERS=()
}
