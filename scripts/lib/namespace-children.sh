# shellcheck shell=bash
# Sourced by the Wayland sessions' in-namespace.sh: the session's processes started as children with their log
# and pid file in the session folder ($dir), and all of them ended, last started first.

children=()

end_all() {
    local pid
    for pid in $(printf '%s\n' "${children[@]}" | tac); do
        kill "$pid" 2>/dev/null
    done
    for pid in "${children[@]}"; do
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null
    done
    exit 0
}

start() {  # name command...: starts a child with its log and pid file in the session folder
    local name=$1
    shift
    "$@" </dev/null >"$dir/$name.log" 2>&1 &
    echo $! >"$dir/$name.pid"
    children+=($!)
}
