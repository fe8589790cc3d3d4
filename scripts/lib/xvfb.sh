# shellcheck shell=bash
# Sourced by the session scripts: a private X server on the first free display of a range, and process checks.

running() {  # pid: true while the process runs; one that has ended but awaits its reaper counts as ended
    local state
    state=$(sed -E 's/.*\) ([A-Za-z]).*/\1/' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# start_xvfb dir first last size [Xvfb options...]: starts Xvfb on the first free display from :first to :last
# (depth 24, no TCP) and waits until it answers; writes dir/display and dir/xvfb.pid, logs to dir/xvfb.log.
start_xvfb() {
    local dir=$1 first=$2 last=$3 size=$4 n pid
    shift 4
    for n in $(seq "$first" "$last"); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        setsid Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp "$@" </dev/null >"$dir/xvfb.log" 2>&1 &
        pid=$!
        echo "$pid" >"$dir/xvfb.pid"
        for _ in $(seq 100); do
            running "$pid" || break  # taken by someone else in the meantime: try the next one
            # The server that answers must be ours: one started at the same moment by someone else answers on
            # the same display until ours gives up. The lock file holds the id of the server that owns it.
            if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" = "$pid" ] &&
                xdpyinfo -display ":$n" >/dev/null 2>&1; then
                echo ":$n" >"$dir/display"
                return 0
            fi
            sleep 0.05
        done
        kill "$pid" 2>/dev/null || true
        rm -f "$dir/xvfb.pid"
    done
    echo "no free X display from :$first to :$last" >&2
    return 1
}
