#!/usr/bin/env bash
# A headless GNOME Shell session on Wayland for tests: gnome-shell (43 on Debian 12, 48 on 13, 51 on unstable)
# with a virtual monitor, XWayland for X11 clients, its own session bus (which also stands in for the system
# bus), PipeWire for mutter's screen-cast streams, and Tappadoo's extension installed and enabled. Everything
# runs in a private mount namespace with home, XDG folders and runtime folder inside the session folder, and
# is started and stopped by process id.
#
#   session.sh start [OPTIONS] [DIR]   start a session in DIR and wait until the shell and the extension answer
#   session.sh stop [--name NAME] [DIR]  end everything the session started and delete DIR
#   session.sh env [--name NAME] [DIR]   print the session's environment as shell assignments
#   session.sh reap                    stop the CTest sessions whose CTest run has ended
#
# Options of start:
#   --extension DIR  the built extension folder to install (default: none is installed)
#   --test-extension DIR  another extension folder to install and enable beside it (the tests' own)
#   --size WxH       the virtual monitor (default 1280x800)
#   --name NAME      a second session of the same CTest run, beside the unnamed one
#   --mutter-features LIST  mutter's experimental features, comma-separated, instead of the release's own
#                    (Debian 13 turns on scale-monitor-framebuffer and xwayland-native-scaling; mutter 51 has
#                    both always on and no such setting)
#   --xwayland-scale N  XWayland's own scale on mutter 51 and later (0, the default, follows the monitors;
#                    1 leaves X11 programs unscaled, mutter scales their windows)
#
# Without DIR the session belongs to the calling CTest run (its parent process): the fixture's setup, its tests
# and its cleanup all find $TMPDIR/tappadoo-gnome-sessions/ctest-<id>[-NAME]. By hand:
#   bash scripts/gnome/session.sh start --extension build/gnome-ext/src/platform/linux/gnome/shell-extension/43/tappadoo@tappadoo.org /tmp/g
#   eval "$(bash scripts/gnome/session.sh env /tmp/g)"; ...; bash scripts/gnome/session.sh stop /tmp/g
# Runs as root (a private mount namespace needs it), as CI does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sessions_root=${TMPDIR:-/tmp}/tappadoo-gnome-sessions
extension_uuid=tappadoo@tappadoo.org

# shellcheck source=../lib/xvfb.sh
source "$here/../lib/xvfb.sh"  # running
# shellcheck source=../lib/ctest-sessions.sh
source "$here/../lib/ctest-sessions.sh"
# shellcheck source=../lib/session-processes.sh
source "$here/../lib/session-processes.sh"
# shellcheck source=xwayland.sh
source "$here/xwayland.sh"

write_settings() {  # dir [uuid of another extension] [mutter's features, comma-separated, or "default"] [XWayland's scale]
    local config=$1/home/.config enabled="'$extension_uuid'" features=${3:-default} xwayland_scale=${4:-}
    [ -n "${2:-}" ] && enabled+=", '$2'"
    mkdir -p "$config/glib-2.0/settings" "$config/wireplumber/bluetooth.lua.d"
    # Nothing may take clicks meant for the desktop: no banners (as root the shell shows one at the top), no
    # hot corner at 0,0, no lock screen; no animations to wait for.
    cat >"$config/glib-2.0/settings/keyfile" <<KEYFILE
[org/gnome/shell]
enabled-extensions=[$enabled]
welcome-dialog-last-shown-version='99'

[org/gnome/desktop/notifications]
show-banners=false

[org/gnome/desktop/interface]
enable-hot-corners=false
enable-animations=false

[org/gnome/desktop/session]
idle-delay=uint32 0

[org/gnome/desktop/screensaver]
lock-enabled=false
idle-activation-enabled=false
KEYFILE
    if [ "$features" != default ]; then
        local listed="" feature
        IFS=, read -ra feature <<<"$features"
        for feature in "${feature[@]}"; do
            listed+="${listed:+, }'$feature'"
        done
        printf '\n[org/gnome/mutter]\nexperimental-features=@as [%s]\n' "$listed" >>"$config/glib-2.0/settings/keyfile"
    fi
    if [ -n "$xwayland_scale" ]; then
        printf '\n[org/gnome/mutter/wayland]\nxwayland-scaling-factor=%s.0\n' "$xwayland_scale" \
            >>"$config/glib-2.0/settings/keyfile"
    fi
    # WirePlumber's bluetooth part wants logind, which this namespace hides, and takes WirePlumber down.
    echo 'bluez_monitor.enabled = false' >"$config/wireplumber/bluetooth.lua.d/80-no-bluez.lua"
}

shell_call() {  # dir method args...: a call to the shell on the session's bus
    local dir=$1
    shift
    DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/run/bus timeout 5 gdbus call --session --dest org.gnome.Shell "$@"
}

extension_answers() {  # dir: the extension's object is there (its version answers anyone)
    local answer
    answer=$(shell_call "$1" --object-path /org/tappadoo/Shell --method org.tappadoo.Shell1.GetVersion 2>&1)
    [[ $answer == "(uint32 "* ]]
}

overview_closed() {  # dir
    shell_call "$1" --object-path /org/gnome/Shell --method org.freedesktop.DBus.Properties.Get \
        org.gnome.Shell OverviewActive 2>/dev/null | grep -q false
}

# The shell runs, answers on its bus, has XWayland and has said that it started: before that line, mutter 51
# gave no window input in 1 of 5 fresh sessions. X11 programs started before the X settings are out would
# miss their scale.
shell_up() {  # dir
    [ -f "$1/gnome-shell.pid" ] && shell_answers "$1" && xwayland_ready "$1" &&
        grep -q 'GNOME Shell started at' "$1/gnome-shell.log" && x_settings_out "$1"
}

x_settings_out() {  # dir: gnome-settings-daemon's X settings part has given XWayland's clients their Xft.dpi
    DISPLAY=$(xwayland_display "$1") XAUTHORITY=$(xwayland_authority "$1") \
        xprop -root RESOURCE_MANAGER 2>/dev/null | grep -q 'Xft.dpi'
}

shell_answers() {  # dir
    shell_call "$1" --object-path /org/gnome/Shell --method org.freedesktop.DBus.Properties.Get \
        org.gnome.Shell Mode >/dev/null 2>&1
}

xwayland_ready() {  # dir: mutter has written the X display's number and the X authority file
    local display
    display=$(xwayland_display "$1")
    [ -n "$display" ] && [ -n "$(xwayland_authority "$1")" ] && [ -f "/tmp/.X${display#:}-lock" ]
}

start() {
    local dir="" name="" size=1280x800 extension="" test_extension="" test_uuid="" features=default xwayland_scale=""
    while [ $# -gt 0 ]; do
        case $1 in
            --extension) extension=${2:?--extension needs a folder}; shift ;;
            --test-extension) test_extension=${2:?--test-extension needs a folder}; shift ;;
            --size) size=${2:?--size needs WxH}; shift ;;
            --name) name=${2:?--name needs a name}; shift ;;
            --mutter-features) features=${2?--mutter-features needs a list}; shift ;;
            --xwayland-scale) xwayland_scale=${2:?--xwayland-scale needs a whole number}; shift ;;
            -*) echo "session.sh: unknown option $1" >&2; return 2 ;;
            *) dir=$1 ;;
        esac
        shift
    done
    dir=$(session_dir "$name" "$dir")
    if session_up_already "$dir" gnome-shell.pid; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "session.sh: runs as root only (a private mount namespace hides /run/systemd from the shell)" >&2
        return 1
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    mkdir -p "$dir/home/.local/share/gnome-shell/extensions" "$dir/home/.cache" "$dir/run"
    chmod 700 "$dir/run"
    echo $$ >"$dir/owner"
    if [ -n "$test_extension" ]; then
        test_uuid=$(sed -nE 's/.*"uuid": *"([^"]+)".*/\1/p' "$test_extension/metadata.json")
        cp -r "$test_extension" "$dir/home/.local/share/gnome-shell/extensions/$test_uuid"
    fi
    write_settings "$dir" "$test_uuid" "$features" "$xwayland_scale"
    if [ -n "$extension" ]; then
        if [ ! -f "$extension/metadata.json" ]; then
            echo "session.sh: no extension in $extension" >&2
            return 1
        fi
        cp -r "$extension" "$dir/home/.local/share/gnome-shell/extensions/$extension_uuid"
    fi

    setsid unshare -m bash "$here/in-namespace.sh" "$dir" "$size" </dev/null >"$dir/session.log" 2>&1 &
    echo $! >"$dir/namespace.pid"
    wait_until_up "$dir" gnome-shell "$dir/gnome-shell.log" 0.1 shell_up "$dir" || return 1
    if [ -n "$extension" ] && ! wait_for 200 extension_answers "$dir"; then
        echo "session.sh: the extension did not start; see $dir/gnome-shell.log" >&2
        grep -i -E 'tappadoo|JS ERROR|extension' "$dir/gnome-shell.log" >&2 || true
        stop "$dir" keep
        return 1
    fi
    # The shell starts in the overview, which covers the desktop and takes its clicks. Under load the call can
    # outlast its time limit (once the session ended there without a word): asked again until it is closed.
    local closed=0
    for _ in 1 2 3 4 5; do
        shell_call "$dir" --object-path /org/gnome/Shell --method org.freedesktop.DBus.Properties.Set \
            org.gnome.Shell OverviewActive '<false>' >/dev/null 2>&1 || true
        if wait_for 100 overview_closed "$dir"; then
            closed=1
            break
        fi
    done
    if [ "$closed" -eq 0 ]; then
        echo "session.sh: the shell's overview did not close; see $dir/gnome-shell.log" >&2
        stop "$dir" keep
        return 1
    fi

    local display authority
    display=$(xwayland_display "$dir")
    authority=$(xwayland_authority "$dir")
    cat >"$dir/env" <<ENV
export TAPPADOO_GNOME_SESSION=$dir
export GNOME_SHELL_PID=$(cat "$dir/gnome-shell.pid")
export XDG_RUNTIME_DIR=$dir/run
export WAYLAND_DISPLAY=wayland-tappadoo
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/run/bus
export DISPLAY=$display
export XAUTHORITY=$authority
export XDG_SESSION_TYPE=wayland
export XDG_CURRENT_DESKTOP=GNOME
ENV
    echo "session.sh: GNOME Shell session (Wayland, X11 display $display) in $dir"
}

stop() {  # dir [keep]
    local dir=$1 keep=${2:-} shell_pid=""
    [ -d "$dir" ] || return 0
    [ -f "$dir/gnome-shell.pid" ] && shell_pid=$(cat "$dir/gnome-shell.pid")
    stop_pid "$dir/xsettings.pid"
    stop_pid "$dir/gnome-shell.pid"
    stop_pid "$dir/wireplumber.pid"
    stop_pid "$dir/pipewire.pid"
    stop_pid "$dir/dbus.pid"
    stop_pid "$dir/namespace.pid"
    remove_x_locks "$shell_pid"
    if [ -z "$keep" ]; then
        rm -rf "$dir"
    else
        rm -f "$dir/env"
    fi
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
    start)
        reap
        start "$@"
        ;;
    stop) stop "$(named_dir "$@")" ;;
    env)
        dir=$(named_dir "$@")
        if [ ! -f "$dir/env" ]; then
            echo "session.sh: no session in $dir" >&2
            exit 1
        fi
        cat "$dir/env"
        ;;
    reap) reap ;;
    *)
        echo "usage: session.sh start [--extension DIR] [--test-extension DIR] [--size WxH] [--name NAME]" \
            "[--mutter-features LIST] [--xwayland-scale N] [DIR]" >&2
        echo "       session.sh stop|env [--name NAME] [DIR] | reap" >&2
        exit 2
        ;;
esac
