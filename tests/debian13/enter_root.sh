#!/usr/bin/env bash
# Runs a program of the Debian 13 root as the user UID:GID:
#   enter_root.sh ROOT UID GID PID_FILE PROGRAM [ARGUMENT...]
# Runs as root, which chroot and the mounts need. The program sees the machine's /dev, /sys and
# /tmp, where the tests keep their folders and sockets, so that programs outside reach it. It
# runs in mount and process namespaces of its own, as the first process of the latter: once it
# has gone, the kernel ends everything it started, and nothing stays mounted, however it ended.
# PID_FILE gets its process id as the machine sees it, to end it by.
set -euo pipefail
if [ $# -lt 5 ] || [ "$(id -u)" -ne 0 ]; then
  echo "usage, as root: enter_root.sh ROOT UID GID PID_FILE PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
# In the new namespaces, while /proc is still the machine's: the id the machine knows the shell
# by, which the program keeps, then the mounts and the root.
inside='root=$1 uid=$2 gid=$3 pid_file=$4
  shift 4
  while read -r key value; do
    [ "$key" != NSpid: ] || echo "${value%%[!0-9]*}" >"$pid_file.new"
  done </proc/self/status
  mv "$pid_file.new" "$pid_file" &&
    mount --rbind /dev "$root/dev" && mount -t proc proc "$root/proc" &&
    mount --rbind /sys "$root/sys" && mount --rbind /tmp "$root/tmp" || exit 125
  exec chroot "$root" setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"'
exec unshare --mount --pid --fork --propagation private -- sh -c "$inside" sh "$@"
