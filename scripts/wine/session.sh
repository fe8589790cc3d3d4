#!/usr/bin/env bash
# A Wine test session: a private X server (Xvfb, 1920x1080x24, on a free display from :50 to :99) and a private
# Wine prefix whose virtual desktop fills that screen, with Wine's server kept running so that later Wine
# commands start fast and leave nothing behind that holds their output open.
#
#   session.sh start [DIR]   create the session in DIR (default: the CTest run's own folder, see below)
#   session.sh stop [DIR]    end everything the session started and delete DIR
#   session.sh env [DIR]     print the session's environment as shell assignments
#   session.sh reap          stop the CTest sessions whose CTest run has ended (after an interrupted run)
#
# Without DIR the session belongs to the calling CTest run: CTest starts every test directly, so the parent
# process id of a test is the id of the CTest run, and the fixture's setup, its tests (through run.sh) and its
# cleanup all find the same folder without sharing anything else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib/xvfb.sh
source "$here/../lib/xvfb.sh"
# shellcheck source=../lib/ctest-sessions.sh
source "$here/../lib/ctest-sessions.sh"
sessions_root=${TMPDIR:-/tmp}/tappadoo-wine-sessions
screen_size=1920x1080

start() {
    local dir=$1
    if session_up_already "$dir" xvfb.pid; then
        return 0
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    echo $$ >"$dir/owner"
    if ! start_xvfb "$dir" 50 99 "$screen_size"; then
        stop "$dir"
        return 1
    fi
    cat >"$dir/env" <<ENV
export DISPLAY=$(cat "$dir/display")
export WINEPREFIX=$dir/prefix
ENV
    (
        # shellcheck disable=SC1091 # written by session.sh start
        source "$dir/env"
        # shellcheck source=env.sh
        source "$here/env.sh"
        # shellcheck source=test-locale.sh
        source "$here/test-locale.sh"
        bash "$here/prefix.sh" "$WINEPREFIX" "$screen_size"
        # Keep the server and the desktop running for the whole session, started with their output in files:
        # Wine's helper processes keep the output of the command that started them open.
        setsid wineserver -p </dev/null >"$dir/wineserver.log" 2>&1
        setsid wine cmd /c exit </dev/null >"$dir/warm-up.log" 2>&1
    ) || {
        echo "session.sh: the Wine prefix could not be created; see $dir" >&2
        stop "$dir"
        return 1
    }
    echo "session.sh: Wine session on display $(cat "$dir/display") in $dir"
}

stop() {
    local dir=$1 pid
    [ -d "$dir" ] || return 0
    if [ -d "$dir/prefix" ]; then
        WINEPREFIX="$dir/prefix" wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -f "$dir/xvfb.pid" ]; then
        pid=$(cat "$dir/xvfb.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do
            running "$pid" || break
            sleep 0.05
        done
    fi
    rm -rf "$dir"
}

case ${1:-} in
    start)
        reap
        start "$(session_dir "" "${2:-}")"
        ;;
    stop) stop "$(session_dir "" "${2:-}")" ;;
    env) cat "$(session_dir "" "${2:-}")/env" ;;
    reap) reap ;;
    *)
        echo "usage: session.sh start|stop|env [DIR] | reap" >&2
        exit 2
        ;;
esac
