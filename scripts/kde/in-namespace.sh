#!/usr/bin/env bash
# Run by session.sh inside a private mount namespace (unshare -m): the session's own bus and a headless KWin
# with XWayland, each with its process id in the session folder. Ends them all when it gets SIGTERM.
#   in-namespace.sh DIR WIDTH HEIGHT KWIN_MAJOR
set -uo pipefail
dir=$1 width=$2 height=$3 kwin_major=$4

# XWayland's sockets go into a private /tmp/.X11-unix (the host's may not be writable by all); clients outside
# this namespace reach XWayland through its abstract sockets. The display's lock file stays in the shared /tmp,
# so sessions beside each other pick different displays.
mount -t tmpfs -o mode=1777 none /tmp/.X11-unix || exit 1

export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
export XDG_CACHE_HOME=$dir/home/.cache XDG_STATE_HOME=$dir/home/.local/state XDG_RUNTIME_DIR=$dir/run
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true KDE_SESSION_VERSION=$kwin_major
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/run/bus
# JavaScript effects load only where KWin thinks animations work, which software rendering is not.
export KWIN_EFFECTS_FORCE_ANIMATIONS=1
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY

# shellcheck source=../lib/namespace-children.sh
source "$(dirname "$0")/../lib/namespace-children.sh"
trap end_all TERM INT HUP

start dbus dbus-daemon --config-file=/usr/share/dbus-1/session.conf --address="$DBUS_SESSION_BUS_ADDRESS" --nofork
for _ in $(seq 200); do
    [ -S "$dir/run/bus" ] && break
    sleep 0.05
done
# KWin starts the programs it is given once XWayland is up, with the X display in their environment: this
# one's note is the sign that the session is complete.
cat >"$dir/note-xwayland.sh" <<'NOTE'
printf '%s\n' "$DISPLAY" "${XAUTHORITY:-}" >"$1.tmp" && mv "$1.tmp" "$1"
NOTE
start kwin "$dir/kwin_wayland" --virtual --xwayland --width "$width" --height "$height" \
    --socket wayland-tappadoo --no-lockscreen "bash $dir/note-xwayland.sh $dir/xwayland"
# KWin's end is the session's end.
wait "$(cat "$dir/kwin.pid")"
echo "kwin_wayland ended with status $?" >&2
end_all
