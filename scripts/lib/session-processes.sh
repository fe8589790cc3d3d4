# shellcheck shell=bash
# Sourced by the session scripts: ending the session's processes by their pid files, waiting for a compositor
# started in a namespace, and the X lock files a compositor that did not end cleanly leaves behind. Needs
# running (lib/xvfb.sh).

stop_pid() {  # pidfile: ends that process and waits until it is gone
    local file=$1 pid
    [ -f "$file" ] || return 0
    pid=$(cat "$file")
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
        running "$pid" || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
}

# The compositor takes the X displays of its XWayland: their lock files name the compositor's process id and
# stay when it does not end cleanly.
remove_x_locks() {  # compositor pid
    local pid=$1 lock
    [ -n "$pid" ] || return 0
    for lock in /tmp/.X*-lock; do
        [ -f "$lock" ] || continue
        if [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" = "$pid" ] && ! running "$pid"; then
            rm -f "$lock"
        fi
    done
}

# Until `test...` succeeds, while the session's namespace process (dir/namespace.pid) lives, at most 600 tries
# `interval` seconds apart. Otherwise says that `name` did not start, with the tails of `log` and the session's
# log, stops the session through the calling script's stop, and fails.
wait_until_up() {  # dir name log interval test...
    local dir=$1 name=$2 log=$3 interval=$4
    shift 4
    for _ in $(seq 600); do
        running "$(cat "$dir/namespace.pid")" || break
        if "$@"; then
            return 0
        fi
        sleep "$interval"
    done
    echo "session.sh: $name did not start; see $log and $dir/session.log" >&2
    tail -n 20 "$log" "$dir/session.log" >&2 2>/dev/null || true
    stop "$dir" keep
    return 1
}
