# shellcheck shell=bash
# Sourced by the KDE session tests: the CTest run's session and the observer window. Sourcing it makes the
# test's private folder `work`, and at exit ends the observer and removes the folder.
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The CTest run's session folder (CTest is this test's parent), or NAME's beside it; TAPPADOO_KDE_SESSION_DIR
# names another one for runs by hand.
session_folder() {  # [NAME]
    local base=${TAPPADOO_KDE_SESSION_DIR:-${TMPDIR:-/tmp}/tappadoo-kde-sessions/ctest-$PPID}
    echo "$base${1:+-$1}"
}

# enter_session [NAME]: the session's environment in this shell.
enter_session() {
    local env
    env=$(bash "$TAPPADOO_KDE_SESSION_SCRIPT" env "$(session_folder "${1:-}")") ||
        fail "no KDE session (is the kde_session fixture set up?)"
    eval "$env"
}

observer_pid=""
# start_observer: the full-screen Wayland observer, its lines in $work/observer.out; waits for its ready line.
start_observer() {
    mkfifo "$work/observer.in"
    QT_QPA_PLATFORM=wayland "$TAPPADOO_WAYLAND_OBSERVER" <"$work/observer.in" >"$work/observer.out" \
        2>"$work/observer.err" &
    observer_pid=$!
    # Holding the pipe open keeps the observer alive; closing it ends it.
    exec {observer_stdin}>"$work/observer.in"
    for _ in $(seq 200); do
        grep -q '^ready' "$work/observer.out" 2>/dev/null && return 0
        kill -0 "$observer_pid" 2>/dev/null || break
        sleep 0.05
    done
    cat "$work/observer.err" >&2
    fail "the observer window did not show"
}

stop_observer() {
    [ -n "$observer_pid" ] || return 0
    exec {observer_stdin}>&-
    wait "$observer_pid" 2>/dev/null || true
    observer_pid=""
}

# observer_presses: the observer's press and release lines as "press BUTTON X Y", in order.
observer_presses() {
    sed -nE 's/^(press|release) button=([0-9]+) x=([^ ]+) y=([^ ]+) .*/\1 \2 \3 \4/p' "$work/observer.out"
}

# wait_for_observer_lines N: until the observer printed N press or release lines (5 s at most).
wait_for_observer_lines() {
    local want=$1
    for _ in $(seq 100); do
        [ "$(observer_presses | wc -l)" -ge "$want" ] && return 0
        sleep 0.05
    done
    return 1
}

work=$(mktemp -d)
end_test() {
    stop_observer
    rm -rf "$work"
}
trap end_test EXIT
