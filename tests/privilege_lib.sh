# shellcheck shell=bash
# For the parts of a test that need root or another user, such as a link that another user owns,
# a folder of another user's, or a package installed on the machine. Run as root, a test does
# them directly; run as a user who is not root, it gets root through `sudo -n`, which never asks
# for a password. Where neither is at hand, the test is skipped (status 77) with a reason naming
# what is missing, and the reason is added to the file $KIV_SKIP_LOG names, if any, so that
# scripts/test.sh can count such skips at the end of its run. tests/e2e/lib.sh sources this.

# Ends the test as skipped, with the reason $1.
skip_test() {
  echo "SKIP: $1" >&2
  if [ -n "${KIV_SKIP_LOG:-}" ]; then
    echo "$(basename "$0" .sh): $1" >>"$KIV_SKIP_LOG"
  fi
  exit 77
}

# Prints why root is out of reach: nothing for root, or where `sudo -n` may be used.
root_missing() {
  [ "$(id -u)" = 0 ] && return 0
  if ! command -v sudo >/dev/null; then
    echo "sudo is not installed"
  elif ! sudo -n true 2>/dev/null; then
    echo "$(id -un) may not use sudo without a password"
  fi
}

# Makes sure that as_root and as_other_user can run, before the test changes anything; skips the
# test otherwise, naming $1, what root is needed for. Sets AS_ROOT to the words that run a command
# as root: none for root, `sudo -n` otherwise. sudo passes on none of the environment: give a
# command its variables through env.
need_root() {
  local missing
  missing=$(root_missing)
  [ -z "$missing" ] || skip_test "$1 needs root, and $missing"
  AS_ROOT=()
  [ "$(id -u)" = 0 ] || AS_ROOT=(sudo -n)
}

# Runs a command as root. Call need_root first.
as_root() {
  "${AS_ROOT[@]}" "$@"
}

# Runs a command as the user with the id $1 (its group the same number, no other groups), with
# the environment given after the id as NAME=value words. Call need_root first.
as_other_user() {
  local user=$1
  shift
  as_root setpriv --reuid="$user" --regid="$user" --clear-groups env "$@"
}
