#!/usr/bin/env bash
# Run by root.sh as the first process of new mount, PID (and network) namespaces (unshare --mount --pid
# --fork --kill-child [--net]): makes ROOT the root of this namespace and runs COMMAND in it. Nothing survives
# COMMAND: when it ends, this process ends, and the kernel ends every other process of the namespace.
#   container.sh ROOT NETWORK [ro|rw:HOST_PATH:PATH]... -- COMMAND...
# NETWORK: "own" (only a loopback of its own; X servers' abstract sockets do not meet the host's) or "host"
# (the host's network, for apt).
set -euo pipefail
root=$1 network=$2
shift 2
binds=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    binds+=("$1")
    shift
done
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "container.sh: no command" >&2; exit 2; }

# The root becomes a mount point of its own, which pivot_root needs.
mount --rbind "$root" "$root"
mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t sysfs -o nosuid,nodev,noexec,ro sysfs "$root/sys"
# A /dev of its own: the usual character devices of the host, its own pseudo-terminals and shared memory.
mount -t tmpfs -o nosuid,mode=755 dev "$root/dev"
for device in null zero full random urandom tty; do
    [ -e "/dev/$device" ] || continue
    touch "$root/dev/$device"
    mount --bind "/dev/$device" "$root/dev/$device"
done
mkdir -p "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,nosuid,noexec devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o nosuid,nodev,mode=1777 tmp "$root/tmp"
# What a booted system finds in a fresh /tmp (systemd-tmpfiles' x11.conf): X servers' socket folders.
mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix"
mount -t tmpfs -o nosuid,nodev,mode=755 run "$root/run"
mkdir -p "$root/run/lock" && chmod 1777 "$root/run/lock"

for bind in "${binds[@]}"; do
    mode=${bind%%:*} rest=${bind#*:}
    source=${rest%%:*} target=$root${rest#*:}
    mkdir -p "$target"
    mount --rbind "$source" "$target"
    if [ "$mode" = ro ]; then
        mount -o remount,bind,ro "$target"
    fi
done

if [ "$network" = own ]; then
    ip link set lo up
else
    cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
fi

cd "$root"
mkdir -p .host-root
pivot_root . .host-root
cd /
umount -l /.host-root
rmdir /.host-root

# This shell stays the namespace's first process: it reaps the orphans the command leaves (a test session's
# daemons), so that a process that has ended is gone and not a zombie.
exec env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    TERM="${TERM:-dumb}" ${CI:+CI="$CI"} ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH"} \
    ${TAPPADOO_JOBS:+TAPPADOO_JOBS="$TAPPADOO_JOBS"} \
    /bin/bash -c 'trap "kill -TERM \$child 2>/dev/null" TERM INT HUP
"$@" &
child=$!
while :; do
    wait "$child"
    status=$?
    kill -0 "$child" 2>/dev/null || exit "$status"
done' container "$@"
