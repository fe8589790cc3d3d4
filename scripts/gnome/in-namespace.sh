#!/usr/bin/env bash
# Run by session.sh inside a private mount namespace (unshare -m): the session's own bus, PipeWire and a
# headless gnome-shell, each with its process id in the session folder. Ends them all when it gets SIGTERM.
#   in-namespace.sh DIR WIDTHxHEIGHT
set -uo pipefail
dir=$1 size=$2

# gnome-shell asks logind for a session when /run/systemd exists; an empty tmpfs there, seen only by this
# namespace, makes it use its own.
if [ -d /run/systemd ]; then
    mount -t tmpfs none /run/systemd || exit 1
fi
# Mutter wants /tmp/.X11-unix writable by all, as X servers make it; the host's may not be. A private one holds
# the X sockets' paths; clients outside this namespace reach XWayland through its abstract sockets.
mount -t tmpfs -o mode=1777 none /tmp/.X11-unix || exit 1

export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
export XDG_CACHE_HOME=$dir/home/.cache XDG_RUNTIME_DIR=$dir/run
export GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=1
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/run/bus
# gnome-shell also wants a system bus; the session's own bus stands in for it.
export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
unset DISPLAY WAYLAND_DISPLAY

# shellcheck source=../lib/namespace-children.sh
source "$(dirname "$0")/../lib/namespace-children.sh"
# shellcheck source=xwayland.sh
source "$(dirname "$0")/xwayland.sh"
trap end_all TERM INT HUP

start dbus dbus-daemon --config-file=/usr/share/dbus-1/session.conf --address="$DBUS_SESSION_BUS_ADDRESS" --nofork
for _ in $(seq 200); do
    [ -S "$dir/run/bus" ] && break
    sleep 0.05
done
# PipeWire carries the screen-cast stream that mutter's remote-desktop input needs for absolute positions.
start pipewire pipewire
start wireplumber wireplumber
start gnome-shell gnome-shell --headless --wayland --virtual-monitor "$size" --wayland-display wayland-tappadoo
# A GNOME session runs gnome-settings-daemon's X settings part for X11 programs: it tells them the scale as
# Xft.dpi (192 at 125 % where XWayland scales natively, and at 200 %), which Qt scales its windows by. It
# needs XWayland's display, which the shell's log names once it is up.
for _ in $(seq 600); do
    display=$(xwayland_display "$dir")
    authority=$(xwayland_authority "$dir")
    [ -n "$display" ] && [ -n "$authority" ] && break
    sleep 0.05
done
if [ -n "$display" ] && [ -n "$authority" ]; then
    DISPLAY=$display XAUTHORITY=$authority start xsettings /usr/libexec/gsd-xsettings
else
    echo "in-namespace.sh: no XWayland display in the shell's log; no X settings for X11 programs" >&2
fi
# The shell's end is the session's end.
wait "$(cat "$dir/gnome-shell.pid")"
echo "gnome-shell ended with status $?" >&2
end_all
