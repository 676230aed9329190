#!/usr/bin/env bash
# Runs a program of the Debian 13 root as the user UID:GID:
#   enter_root.sh [--lay-over STAGE] ROOT UID GID PID_FILE PROGRAM [ARGUMENT...]
# Runs as root, which chroot and the mounts need. The program sees the machine's /dev, /sys and
# /tmp, where the tests keep their folders and sockets, so that programs outside reach it. It
# runs in mount and process namespaces of its own, as the first process of the latter: once it
# has gone, the kernel ends everything it started, and nothing stays mounted, however it ended.
# PID_FILE gets its process id as the machine sees it, to end it by. A user that the root's
# password or group list lacks is added to copies of them for the program. With --lay-over, the
# program sees the install staged in the folder STAGE (its DESTDIR, an absolute path) over the
# root's /usr: a read-only overlay in its mount namespace, so that the root itself never changes.
set -euo pipefail
lay_over=
if [ "${1:-}" = --lay-over ] && [ $# -ge 2 ]; then
  lay_over=$2
  shift 2
  # The overlay's options separate folders with these.
  case $lay_over in
    '' | /*[:,]* | [!/]*)
      echo "enter_root.sh: the staged install $lay_over is no absolute path free of : and ," >&2
      exit 2
      ;;
  esac
  if [ ! -d "$lay_over/usr" ]; then
    echo "enter_root.sh: the staged install $lay_over has no usr folder" >&2
    exit 2
  fi
fi
if [ $# -lt 5 ] || [ "$(id -u)" -ne 0 ]; then
  echo "usage, as root: enter_root.sh [--lay-over STAGE] ROOT UID GID PID_FILE PROGRAM" \
    "[ARGUMENT...]" >&2
  exit 2
fi
# In the new namespaces, while /proc is still the machine's: the id the machine knows the shell
# by, which the program keeps, then the mounts and the root.
inside='lay_over=$1 root=$2 uid=$3 gid=$4 pid_file=$5
  shift 5
  while read -r key value; do
    [ "$key" != NSpid: ] || echo "${value%%[!0-9]*}" >"$pid_file.new"
  done </proc/self/status
  mv "$pid_file.new" "$pid_file" &&
    mount --rbind /dev "$root/dev" && mount -t proc proc "$root/proc" &&
    mount --rbind /sys "$root/sys" && mount --rbind /tmp "$root/tmp" || exit 125
  # Two lower folders and no upper one: an overlay that nothing can write to.
  [ -z "$lay_over" ] || mount -t overlay kivsaver-lay-over \
    -o "lowerdir=$lay_over/usr:$root/usr" "$root/usr" || exit 125
  # A user or group the root does not know, as the tester is, gets the machine'"'"'s entry for it
  # in copies of the root'"'"'s lists, beside the process id file.
  for list in passwd:"$uid" group:"$gid"; do
    name=${list%%:*} id=${list#*:}
    grep -q "^[^:]*:[^:]*:$id:" "$root/etc/$name" && continue
    { cat "$root/etc/$name" && getent "$name" "$id"; } >"$pid_file.$name" &&
      mount --bind "$pid_file.$name" "$root/etc/$name" || exit 125
  done
  exec chroot "$root" setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"'
# Should this launcher be ended, the program goes with it.
exec unshare --mount --pid --fork --kill-child --propagation private -- \
  sh -c "$inside" sh "$lay_over" "$@"
