#!/usr/bin/env bash
# A headless KDE Plasma Wayland compositor for tests: KWin (5.27 on Debian 12, 6.3 on 13, 6.7 on unstable)
# with a virtual output, XWayland for X11 clients and its own session bus. Everything runs in a private mount
# namespace with home, XDG folders and runtime folder inside the session folder, and is started and stopped by
# process id.
#
#   session.sh start [OPTIONS] [DIR]        start a session in DIR and wait until KWin and XWayland answer
#   session.sh grant EXE [--name NAME] [DIR]  let EXE use KWin's fake-input protocol in a running session
#                                             (in force when it returns, 1.6 s later)
#   session.sh stop [--name NAME] [DIR]     end everything the session started and delete DIR
#   session.sh env [--name NAME] [DIR]      print the session's environment as shell assignments
#   session.sh reap                       stop the CTest sessions whose CTest run has ended
#
# Options of start:
#   --grant EXE   (repeatable) let EXE use KWin's fake-input protocol
#   --pointer EXE grant EXE (fake_input_clicker) and, on KWin 6.7 and later, keep it connected from start to
#                 stop as a desktop's mouse: with no pointer device of its own, KWin 6.7 takes the seat's
#                 pointer away when the last fake-input client goes, and a release a window has not read by
#                 then is lost for it
#   --size WxH    the virtual output (default 1280x800)
#   --name NAME   a second session of the same CTest run, beside the unnamed one
#
# KWin offers org_kde_kwin_fake_input only to a program whose exact executable a desktop entry names with
# X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input; granting writes such an entry into the session's
# applications folder and rebuilds KDE's service cache, which KWin looks the entry up in.
#
# Without DIR the session belongs to the calling CTest run (its parent process): the fixture's setup, its tests
# and its cleanup all find $TMPDIR/tappadoo-kde-sessions/ctest-<id>[-NAME]. By hand:
#   bash scripts/kde/session.sh start --grant build/default/tests/linux/kde/fake_input_clicker /tmp/k
#   eval "$(bash scripts/kde/session.sh env /tmp/k)"; ...; bash scripts/kde/session.sh stop /tmp/k
# Runs as root (a private mount namespace needs it), as CI does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sessions_root=${TMPDIR:-/tmp}/tappadoo-kde-sessions

# shellcheck source=../lib/xvfb.sh
source "$here/../lib/xvfb.sh"  # running
# shellcheck source=../lib/ctest-sessions.sh
source "$here/../lib/ctest-sessions.sh"
# shellcheck source=../lib/session-processes.sh
source "$here/../lib/session-processes.sh"

# KWin's version as MAJOR.MINOR, from its package (kwin_wayland --version needs a display).
kwin_version() {
    local version
    version=$(dpkg-query -W -f='${Version}' kwin-wayland 2>/dev/null | sed -nE 's/^([0-9]+:)?([0-9]+\.[0-9]+).*/\2/p')
    echo "${version:-5.27}"
}

# KDE's service cache builder of that KWin (KWin 6 reads only KF6's cache), and the qdbus at hand (Qt 6's is
# named qdbus6).
service_cache_builder() {  # dir
    if [ "$(kwin_major "$1")" -ge 6 ]; then echo kbuildsycoca6; else echo kbuildsycoca5; fi
}
qdbus_program() {
    local program
    for program in qdbus6 qdbus; do
        command -v "$program" >/dev/null 2>&1 && { echo "$program"; return; }
    done
    echo qdbus
}

kwin_major() {  # dir
    cut -d. -f1 "$1/kwin-version"
}

session_environment() {  # dir: the folders and bus every program of the session sees
    local dir=$1
    cat <<ENV
export HOME=$dir/home
export XDG_CONFIG_HOME=$dir/home/.config
export XDG_DATA_HOME=$dir/home/.local/share
export XDG_CACHE_HOME=$dir/home/.cache
export XDG_STATE_HOME=$dir/home/.local/state
export XDG_RUNTIME_DIR=$dir/run
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/run/bus
export XDG_SESSION_TYPE=wayland
export XDG_CURRENT_DESKTOP=KDE
export KDE_FULL_SESSION=true
export KDE_SESSION_VERSION=$(kwin_major "$dir")
ENV
}

grant() {  # dir exe: a desktop entry naming exe's canonical path, then the service cache rebuilt
    local dir=$1 exe canonical entry
    exe=$2
    if [ ! -f "$exe" ] || [ ! -x "$exe" ]; then
        echo "session.sh: $exe is not an executable file" >&2
        return 1
    fi
    canonical=$(readlink -f "$exe")
    case $canonical in
        *[[:space:]]* | *[\"\'\\\$\`%]*)
            # A desktop entry's Exec would need quoting that KWin's comparison might not undo.
            echo "session.sh: cannot grant $canonical: its path holds spaces or quoting characters" >&2
            return 1
            ;;
    esac
    mkdir -p "$dir/home/.local/share/applications"
    entry=$dir/home/.local/share/applications/tappadoo-test-$(printf '%s' "$canonical" | md5sum | cut -c1-16).desktop
    cat >"$entry" <<ENTRY
[Desktop Entry]
Type=Application
Name=$(basename "$canonical") (test)
Exec=$canonical
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
ENTRY
    rebuild_service_cache "$dir"
}

rebuild_service_cache() {  # dir
    local dir=$1 builder
    builder=$(service_cache_builder "$dir")
    if ! (eval "$(session_environment "$dir")" && "$builder") >>"$dir/kbuildsycoca.log" 2>&1; then
        echo "session.sh: $builder failed; see $dir/kbuildsycoca.log" >&2
        return 1
    fi
}

kwin_up() {  # dir: KWin runs, has XWayland and answers on its bus
    [ -f "$1/kwin.pid" ] && xwayland_ready "$1" && kwin_answers "$1"
}

kwin_answers() {  # dir
    DBUS_SESSION_BUS_ADDRESS=unix:path=$1/run/bus timeout 5 gdbus call --session --dest org.kde.KWin \
        --object-path /KWin --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}

xwayland_ready() {  # dir: KWin started the noting program, which it does once XWayland is up
    local dir=$1 display
    [ -f "$dir/xwayland" ] || return 1
    display=$(head -n 1 "$dir/xwayland")
    [ -n "$display" ] && [ -f "/tmp/.X${display#:}-lock" ]
}

start() {
    local dir="" name="" size=1280x800 width height exe started pointer=""
    local grants=()
    while [ $# -gt 0 ]; do
        case $1 in
            --grant) grants+=("${2:?--grant needs a program}"); shift ;;
            --pointer) pointer=${2:?--pointer needs a program}; grants+=("$pointer"); shift ;;
            --size) size=${2:?--size needs WxH}; shift ;;
            --name) name=${2:?--name needs a name}; shift ;;
            -*) echo "session.sh: unknown option $1" >&2; return 2 ;;
            *) dir=$1 ;;
        esac
        shift
    done
    if ! [[ $size =~ ^([1-9][0-9]*)x([1-9][0-9]*)$ ]]; then
        echo "session.sh: --size wants WIDTHxHEIGHT, not $size" >&2
        return 2
    fi
    width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
    dir=$(session_dir "$name" "$dir")
    if session_up_already "$dir" kwin.pid; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "session.sh: runs as root only (the session's X sockets live in a private mount namespace)" >&2
        return 1
    fi
    started=$(date +%s%N)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    mkdir -p "$dir/home/.config" "$dir/home/.local/share/applications" "$dir/home/.local/state" \
        "$dir/home/.cache" "$dir/run"
    chmod 700 "$dir/run"
    echo $$ >"$dir/owner"
    kwin_version >"$dir/kwin-version"
    # kbuildsycoca6 builds nothing without a menu to read; a desktop has one, this session only the entries.
    mkdir -p "$dir/home/.config/menus"
    cat >"$dir/home/.config/menus/applications.menu" <<'MENU'
<Menu>
  <Name>Applications</Name>
  <DefaultAppDirs/>
  <Include><All/></Include>
</Menu>
MENU
    # KWin 6.7 hands XWayland's XTEST input to itself through libei and asks the user first, which nobody
    # answers here: XWayland handles XTEST itself, as with KWin 6.3 and 5.27.
    cat >"$dir/home/.config/kwinrc" <<'KWINRC'
[Plugins]
eisEnabled=false
KWINRC
    # The installed kwin_wayland carries a file capability, which this sandbox refuses to execute; a plain copy
    # has none.
    cp /usr/bin/kwin_wayland "$dir/kwin_wayland"
    # KWin reads the service cache when a client binds; it is built before KWin starts so the first client
    # finds its entry.
    for exe in "${grants[@]}"; do
        grant "$dir" "$exe" || { rm -rf "$dir"; return 1; }
    done
    [ ${#grants[@]} -gt 0 ] || rebuild_service_cache "$dir" || { rm -rf "$dir"; return 1; }

    setsid unshare -m bash "$here/in-namespace.sh" "$dir" "$width" "$height" "$(kwin_major "$dir")" \
        </dev/null >"$dir/session.log" 2>&1 &
    echo $! >"$dir/namespace.pid"
    wait_until_up "$dir" KWin "$dir/kwin.log" 0.05 kwin_up "$dir" || return 1
    if [ -n "$pointer" ] && kwin_67_or_later "$dir"; then
        hold_pointer "$dir" "$pointer" || { stop "$dir" keep; return 1; }
    fi

    local display authority
    display=$(sed -n 1p "$dir/xwayland")
    authority=$(sed -n 2p "$dir/xwayland")
    {
        echo "export TAPPADOO_KDE_SESSION=$dir"
        echo "export KWIN_PID=$(cat "$dir/kwin.pid")"
        session_environment "$dir"
        echo "export TAPPADOO_KBUILDSYCOCA=$(service_cache_builder "$dir")"
        echo "export TAPPADOO_QDBUS=$(qdbus_program)"
        echo "export WAYLAND_DISPLAY=wayland-tappadoo"
        echo "export DISPLAY=$display"
        if [ -n "$authority" ]; then
            echo "export XAUTHORITY=$authority"
        else
            echo "unset XAUTHORITY"
        fi
    } >"$dir/env"
    # XWayland of KWin 6.7 without libei drops the first key or button that XTEST gives it (measured: the
    # first of three xdotool clicks never reached the server; after a key, none was lost). A Shift tap
    # changes nothing anywhere.
    if kwin_67_or_later "$dir" &&
        ! (eval "$(cat "$dir/env")" && xdotool key shift) >>"$dir/session.log" 2>&1; then
        echo "session.sh: xdotool could not reach XWayland on $display" >&2
        stop "$dir" keep
        return 1
    fi
    echo "session.sh: KWin session (Wayland, X11 display $display) in $dir, up in $((($(date +%s%N) - started) / 1000000)) ms"
}

kwin_67_or_later() {  # dir
    local major minor
    IFS=. read -r major minor <"$1/kwin-version"
    [ "$major" -gt 6 ] || { [ "$major" -eq 6 ] && [ "$minor" -ge 7 ]; }
}

# hold_pointer dir exe: exe connected to KWin's fake input until the session stops, sending nothing. It reads
# its commands from a pipe it holds open itself, so that it never sees their end.
hold_pointer() {
    local dir=$1 exe=$2
    mkfifo "$dir/pointer.in"
    (eval "$(session_environment "$dir")" && export WAYLAND_DISPLAY=wayland-tappadoo &&
        exec setsid "$exe" <>"$dir/pointer.in" >"$dir/pointer.log" 2>&1) &
    echo $! >"$dir/pointer.pid"
    if ! wait_for 200 grep -q '^ready' "$dir/pointer.log"; then
        echo "session.sh: $exe did not connect to KWin's fake input; see $dir/pointer.log" >&2
        return 1
    fi
}

stop() {  # dir [keep]
    local dir=$1 keep=${2:-} kwin_pid=""
    [ -d "$dir" ] || return 0
    [ -f "$dir/kwin.pid" ] && kwin_pid=$(cat "$dir/kwin.pid")
    stop_pid "$dir/pointer.pid"
    stop_pid "$dir/kwin.pid"
    stop_pid "$dir/dbus.pid"
    stop_pid "$dir/namespace.pid"
    remove_x_locks "$kwin_pid"
    if [ -z "$keep" ]; then
        rm -rf "$dir"
    else
        rm -f "$dir/env"
    fi
}

grant_command() {  # EXE [--name NAME] [DIR]
    local exe=${1:?grant needs a program}
    shift
    local dir
    dir=$(named_dir "$@")
    if [ ! -f "$dir/env" ]; then
        echo "session.sh: no session in $dir" >&2
        return 1
    fi
    grant "$dir" "$exe"
    # A running KWin looks at its service cache again only 1.5 s after its last look (KDE's service cache
    # checks the file no more often): past that, the grant is in force when this returns.
    sleep 1.6
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
    start)
        reap
        start "$@"
        ;;
    grant) grant_command "$@" ;;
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
        echo "usage: session.sh start [--grant EXE]... [--pointer EXE] [--size WxH] [--name NAME] [DIR]" >&2
        echo "       session.sh grant EXE [--name NAME] [DIR]" >&2
        echo "       session.sh stop|env [--name NAME] [DIR] | reap" >&2
        exit 2
        ;;
esac
