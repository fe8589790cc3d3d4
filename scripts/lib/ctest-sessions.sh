# shellcheck shell=bash
# Sourced by the session scripts whose sessions belong to a CTest run: the session's folder, the stopping of
# sessions whose CTest run has ended, and waiting. The sourcing script sets sessions_root and defines stop DIR.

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
