# shellcheck shell=bash
# Sourced by the Wayland session scripts: ending the session's processes by their pid files, and the X lock
# files a compositor that did not end cleanly leaves behind. Needs running (lib/xvfb.sh).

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
