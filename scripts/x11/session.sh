#!/usr/bin/env bash
# A native X11 test session: a private X server (Xvfb, 1920x1080x24 by default, on the first free display from
# :100 to :199, no TCP), a window manager (openbox, one desktop, no desktop menus) and a tray host (trayer, or
# stalonetray where there is no trayer, as on Debian unstable), each started and stopped by its process id. Nothing of the user's is read: the window manager and the tray
# host get a home and XDG folders of their own inside the session folder.
#
#   session.sh start [OPTIONS] [DIR]   start a session in DIR and wait until it is ready
#   session.sh stop [--name NAME] [DIR]  end everything the session started and delete DIR
#   session.sh env [--name NAME] [DIR]   print the session's environment as shell assignments
#   session.sh restart-tray [--name NAME] [DIR]  end the tray host and start a new one, as when a desktop's
#                                      panel restarts
#   session.sh kill-server DIR         end the session's X server at once (SIGKILL), as when it crashes, and
#                                      remove the lock file and socket it leaves behind
#   session.sh reap                    stop the CTest sessions whose CTest run has ended
#
# Options of start:
#   --size WxH     screen size (default 1920x1080)
#   --no-wm        no window manager
#   --no-tray      no tray host
#   --no-record    the X server without the RECORD extension (click capture cannot start); the X server
#                  switches XTEST off with it, so nothing can inject input either
#   --no-randr     the X server without RandR (no monitors: the whole screen is the primary monitor)
#   --tcp          the X server also listens on TCP (port 6000 + display number), as for ssh -X; clients
#                  reach it as 127.0.0.1:N
#   --xft-dpi N    the X resource Xft.dpi set to N on the server, as a desktop's display settings do for a
#                  high-DPI screen (Qt 6 scales its windows by N/96)
#   --name NAME    a second session of the same CTest run, beside the unnamed one
#
# Without DIR the session belongs to the calling CTest run: CTest starts every test directly, so the parent
# process id of a test is the id of the CTest run, and the fixture's setup, its tests and its cleanup all find
# the same folder, $TMPDIR/tappadoo-x11-sessions/ctest-<id>[-NAME]. Test programs find it the same way
# (tests/linux/x11/support/TestSession.cpp); scripts run through scripts/x11/run.sh. By hand:
#   bash scripts/x11/session.sh start /tmp/s && eval "$(bash scripts/x11/session.sh env /tmp/s)"
#   ... (xdotool, the program, the tests) ...; bash scripts/x11/session.sh stop /tmp/s
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib/xvfb.sh
source "$here/../lib/xvfb.sh"
# shellcheck source=../lib/ctest-sessions.sh
source "$here/../lib/ctest-sessions.sh"
# shellcheck source=../lib/session-processes.sh
source "$here/../lib/session-processes.sh"
sessions_root=${TMPDIR:-/tmp}/tappadoo-x11-sessions

# Starts a program of the session in the background with its output in a log, in a session of its own (so
# that nothing holds the caller's output open or gets its signals), with the session's own home and XDG
# folders, so that nothing in the user's configuration takes part: start_private dir name command...
start_private() {
    local dir=$1 name=$2
    shift 2
    setsid env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
        XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$dir/run" DISPLAY="$(cat "$dir/display")" \
        "$@" </dev/null >"$dir/$name.log" 2>&1 &
    echo $! >"$dir/$name.pid"
}

start_wm() {
    local dir=$1 config=$1/home/.config/openbox
    # Debian's configuration, minus what would get in the way of clicks made anywhere: a right or middle press
    # on the bare desktop opens a menu that grabs the pointer and keyboard, so the next click of a test would
    # only close it, or hit one of its items (Exit, Terminal emulator) where the menu happens to lie; and the
    # wheel there would switch to another, empty desktop.
    mkdir -p "$config"
    sed -e '/<context name="Root">/,/<\/context>/d' \
        -e '/<desktops>/,/<\/desktops>/s|<number>[0-9]*</number>|<number>1</number>|' \
        /etc/xdg/openbox/rc.xml >"$config/rc.xml"
    start_private "$dir" wm openbox --sm-disable --config-file "$config/rc.xml"
    # Ready once it has announced itself on the root window.
    if ! wait_for 200 bash -c "xprop -display '$(cat "$dir/display")' -root _NET_SUPPORTING_WM_CHECK |
                               grep -q 'window id'"; then
        echo "session.sh: the window manager did not start; see $dir/wm.log" >&2
        return 1
    fi
}

start_tray() {
    local dir=$1 host=trayer
    if command -v trayer >/dev/null 2>&1; then
        start_private "$dir" tray trayer --edge top --align right --widthtype request --height 24
    else
        # The same corner and icon size as trayer's.
        host=stalonetray
        start_private "$dir" tray stalonetray --geometry 1x1-0+0 --grow-gravity NE --icon-gravity NE \
            --icon-size 22 --window-type dock --skip-taskbar
    fi
    # Both create their window and take the tray selection in one go at start-up.
    if ! wait_for 200 xdotool search --classname "$host"; then
        echo "session.sh: the tray host did not start; see $dir/tray.log" >&2
        return 1
    fi
}

start() {
    local dir="" name="" size=1920x1080 wm=1 tray=1 xvfb_options=() xft_dpi=""
    while [ $# -gt 0 ]; do
        case $1 in
            --size) size=${2:?--size needs WxH}; shift ;;
            --no-wm) wm=0 ;;
            --no-tray) tray=0 ;;
            --no-record) xvfb_options+=(-extension RECORD) ;;
            --no-randr) xvfb_options+=(-extension RANDR) ;;
            --tcp) xvfb_options+=(-listen tcp) ;;
            --xft-dpi) xft_dpi=${2:?--xft-dpi needs a number}; shift ;;
            --name) name=${2:?--name needs a name}; shift ;;
            -*) echo "session.sh: unknown option $1" >&2; return 2 ;;
            *) dir=$1 ;;
        esac
        shift
    done
    dir=$(session_dir "$name" "$dir")
    if session_up_already "$dir" xvfb.pid; then
        return 0
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    mkdir -p "$dir/home" "$dir/run"
    chmod 700 "$dir/run"
    echo $$ >"$dir/owner"
    # -noreset: settings made by one test client (monitors) outlive it, as on a desktop with clients.
    if ! start_xvfb "$dir" 100 199 "$size" -noreset "${xvfb_options[@]}"; then
        stop "$dir"
        return 1
    fi
    export DISPLAY
    DISPLAY=$(cat "$dir/display")
    # Before any client: toolkits read the server's resources when they connect. xprop sets them as xrdb
    # would, without the extra package.
    if [ -n "$xft_dpi" ] &&
        ! xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t'"$xft_dpi"$'\n'; then
        stop "$dir"
        return 1
    fi
    if { [ "$wm" -eq 1 ] && ! start_wm "$dir"; } || { [ "$tray" -eq 1 ] && ! start_tray "$dir"; }; then
        stop "$dir"
        return 1
    fi
    # The session is X11 whatever the calling desktop is: toolkits must not pick a Wayland display.
    cat >"$dir/env" <<ENV
export DISPLAY=$DISPLAY
export TAPPADOO_X11_SESSION=$dir
export XDG_SESSION_TYPE=x11
unset WAYLAND_DISPLAY
ENV
    echo "session.sh: X11 session on display $DISPLAY in $dir"
}

stop() {
    local dir=$1
    [ -d "$dir" ] || return 0
    stop_pid "$dir/tray.pid"
    stop_pid "$dir/wm.pid"
    stop_pid "$dir/xvfb.pid"
    rm -rf "$dir"
}

kill_server() {
    local dir=$1 pid display
    [ -f "$dir/xvfb.pid" ] || return 0
    pid=$(cat "$dir/xvfb.pid")
    display=$(cat "$dir/display")
    kill -KILL "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
        running "$pid" || break
        sleep 0.05
    done
    # Only what this server owned: the lock file names its process.
    if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X${display#:}-lock")" = "$pid" ]; then
        rm -f "/tmp/.X${display#:}-lock" "/tmp/.X11-unix/X${display#:}"
    fi
    rm -f "$dir/xvfb.pid"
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
    restart-tray)
        dir=$(named_dir "$@")
        if [ ! -f "$dir/tray.pid" ]; then
            echo "session.sh: no tray host in $dir" >&2
            exit 1
        fi
        stop_pid "$dir/tray.pid"
        start_tray "$dir"
        ;;
    kill-server) kill_server "$(named_dir "$@")" ;;
    reap) reap ;;
    *)
        echo "usage: session.sh start [--size WxH] [--no-wm] [--no-tray] [--no-record] [--no-randr] [--tcp] [--xft-dpi N] [--name NAME] [DIR]" >&2
        echo "       session.sh stop|env|restart-tray|kill-server [--name NAME] [DIR] | reap" >&2
        exit 2
        ;;
esac
