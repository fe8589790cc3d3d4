# shellcheck shell=bash
# Sourced by the session scripts whose sessions belong to a CTest run: the session's folder, the stopping of
# sessions whose CTest run has ended, a second start of a session that is up, and waiting. The sourcing script
# sets sessions_root, defines stop DIR and sources xvfb.sh (running).

session_dir() {  # name dir: the given DIR, or the calling CTest run's folder for the name
    local name=$1 dir=$2
    if [ -n "$dir" ]; then
        echo "$dir"
    else
        echo "$sessions_root/ctest-$PPID${name:+-$name}"
    fi
}

wait_for() {  # tries command...: runs the command until it succeeds, 50 ms apart; false after that many
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# `ctest --repeat` runs a fixture's setup again right after it succeeded: a second start of the same session
# keeps the one that is up, and one whose processes have gone is stopped and made anew.
session_up_already() {  # dir pidfile: true when dir holds a session whose pidfile names a running process
    local dir=$1 pidfile=$2
    [ -f "$dir/env" ] || return 1
    if [ -f "$dir/$pidfile" ] && running "$(cat "$dir/$pidfile")"; then
        echo "session.sh: $dir holds a running session already: kept"
        return 0
    fi
    echo "session.sh: $dir holds a session whose processes have gone: made anew" >&2
    stop "$dir"
    return 1
}

reap() {
    local dir id
    for dir in "$sessions_root"/ctest-*; do
        [ -d "$dir" ] || continue
        id=${dir##*/ctest-}
        id=${id%%-*}
        if ! kill -0 "$id" 2>/dev/null; then
            stop "$dir"
        fi
    done
}

named_dir() {  # [--name NAME] [DIR]
    local name="" dir=""
    while [ $# -gt 0 ]; do
        case $1 in
            --name) name=${2:?--name needs a name}; shift ;;
            *) dir=$1 ;;
        esac
        shift
    done
    session_dir "$name" "$dir"
}
