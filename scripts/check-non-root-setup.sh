#!/usr/bin/env bash
# Checks the README's commands the way a user who is not root runs them, on a copy of this
# checkout that a throwaway user with sudo owns: scripts/test.sh's set-up and builds, then
# scripts/run.sh. The copy must stay the user's alone, and no i386 handler may run a program
# inside it. Then the i386 handler is taken away, as a reboot does where nothing registers it at
# boot, and the set-up must notice and restore it. Each argument is then a command that the user
# runs in the copy, such as "scripts/test.sh"; after them the copy must still be the user's
# alone, and no process of the user's may still run, nor anything of the user's be left in /tmp
# (what the tests give to another user stays inside a folder of the user's).
# Run as root; removes the user, its sudo rule and sudo itself (where this installed it) at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

user=kivsaver-check
rule=/etc/sudoers.d/$user
home=/home/$user
clone=$home/kivsaver
handler=/proc/sys/fs/binfmt_misc/kivsaver-i386

fail() {
  echo "check-non-root-setup.sh: $1" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "run it as root: it adds a user for the check"
# The user carries this comment, so a check that was killed before it could clean up leaves a
# user that the next check knows as its own and removes; any other user of that name is kept.
marker="kivsaver non-root check"
if id "$user" >/dev/null 2>&1; then
  [ "$(getent passwd "$user" | cut -d: -f5)" = "$marker" ] ||
    fail "a user named $user exists already, not made by this check: remove it first"
  echo "check-non-root-setup.sh: removing $user, left by a check that was stopped" >&2
  pkill -KILL -u "$user" || true
  for ((i = 0; i < 50; i++)); do
    pgrep -u "$user" >/dev/null || break
    sleep 0.1
  done
  userdel -r "$user" 2>/dev/null || fail "could not remove the $user left by a stopped check"
  rm -f "$rule"
fi

installed_sudo=false
created_user=false
clean_up() {
  if $created_user; then
    userdel -r "$user" 2>/dev/null ||
      echo "check-non-root-setup.sh: could not remove $user: is a process of its still running?" >&2
  fi
  rm -f "$rule"
  # sudo's own removal refuses to go where root has no password, as on a CI machine.
  if $installed_sudo; then
    SUDO_FORCE_REMOVE=yes DEBIAN_FRONTEND=noninteractive apt-get purge -y -q sudo >/dev/null
  fi
}
trap clean_up EXIT

if ! command -v sudo >/dev/null; then
  apt-get -q -o DPkg::Lock::Timeout=600 update >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends sudo >/dev/null
  installed_sudo=true
fi
useradd --create-home --home-dir "$home" --shell /bin/bash --comment "$marker" "$user"
created_user=true
echo "$user ALL=(ALL) NOPASSWD: ALL" >"$rule"
chmod 440 "$rule"
visudo -cqf "$rule"

as_user() {
  runuser -l "$user" -c "cd '$clone' && $1"
}

runuser -u "$user" -- mkdir "$clone"
tar -C . --exclude=./build -cf - . | runuser -u "$user" -- tar -C "$clone" -xf -
as_user "scripts/test.sh --build-only"
as_user "scripts/run.sh"
[ -s "$clone/kivsaver-screenshot.png" ] || fail "scripts/run.sh saved no screenshot"
status=$(cat "$clone/build/i386-emulation/status")
echo "The 32-bit set-up says: $status"

stranger=$(find "$clone" ! -user "$user" -print -quit)
[ -z "$stranger" ] || fail "$stranger, in $user's checkout, is not $user's"
! grep -qs "^interpreter $clone/" /proc/sys/fs/binfmt_misc/* ||
  fail "an i386 handler runs a program inside $user's checkout"

if [ "$status" = ready ] && [ -e "$handler" ]; then
  echo -1 >"$handler"
  as_user "scripts/setup-i386-wine.sh"
  [ -e "$handler" ] || fail "the set-up did not register the i386 handler again"
  [ "$(cat "$clone/build/i386-emulation/status")" = ready ] ||
    fail "the set-up's verdict after the handler was gone: $(cat "$clone/build/i386-emulation/status")"
fi
echo "A user who is not root set up and built kivsaver in a checkout of its own."

for command in "$@"; do
  echo "As $user: $command"
  as_user "$command"
done
if [ $# -gt 0 ]; then
  # A process that a test started may take a moment to go after its test ended.
  for ((i = 0; i < 100; i++)); do
    pgrep -u "$user" >/dev/null || break
    sleep 0.1
  done
  ! pgrep -u "$user" >/dev/null || fail "the tests left processes running: $(pgrep -a -u "$user")"
  stranger=$(find "$clone" ! -user "$user" -print -quit)
  [ -z "$stranger" ] || fail "$stranger, in $user's checkout, is not $user's after the tests"
  left=$(find /tmp -mindepth 1 -user "$user" -print)
  [ -z "$left" ] || fail "the tests left in /tmp: $left"
  echo "$user ran $*, and nothing was left behind."
fi
