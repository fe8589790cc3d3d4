#!/usr/bin/env bash
# The compositor stops answering, then goes away, while the program plays: in a second session of its own,
# since KWin is stopped and killed. Nothing crashes or hangs; each playback says the reason once.
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
session=$(session_folder gone)
driver_pid=""
end_gone_test() {
    [ -z "$driver_pid" ] || kill "$driver_pid" 2>/dev/null || true
    [ -z "${KWIN_PID:-}" ] || kill -CONT "$KWIN_PID" 2>/dev/null || true
    bash "$TAPPADOO_KDE_SESSION_SCRIPT" stop "$session"
    end_test
}
trap end_gone_test EXIT
bash "$TAPPADOO_KDE_SESSION_SCRIPT" start --grant "$TAPPADOO_KDE_INPUT_DRIVER" "$session" >/dev/null
enter_session gone

mkfifo "$work/driver.in"
"$TAPPADOO_KDE_INPUT_DRIVER" <"$work/driver.in" >"$work/driver.out" 2>"$work/driver.err" &
driver_pid=$!
exec {to_driver}>"$work/driver.in"

# command LINE EXPECTED SECONDS: sends a line, waits until the driver printed EXPECTED as its newest line.
command() {
    local line=$1 expected=$2 seconds=$3 started
    started=$(date +%s%N)
    echo "$line" >&"$to_driver"
    for _ in $(seq $((seconds * 20))); do
        if [ "$(tail -n 1 "$work/driver.out" | sed -E 's/ monotonic_us=[0-9]+$//')" = "$expected" ]; then
            echo "$line: $((($(date +%s%N) - started) / 1000000)) ms"
            return 0
        fi
        sleep 0.05
    done
    fail "'$line' did not end in $seconds s with '$expected'; the driver printed: $(cat "$work/driver.out")"
}

command begin begun 5
command "send move|ldown 32768 32768" "sent move|ldown" 5
# Frozen: the end of the playback waits for KWin to take its events, but only so long.
kill -STOP "$KWIN_PID"
command end ended 5
# A playback that starts now cannot bind; it says so and drops its events.
command begin begun 5
command "send move|ldown 100 100" "sent move|ldown" 5
command end ended 5
kill -CONT "$KWIN_PID"
# Gone in the middle of a playback.
command begin begun 5
command "send move|ldown 32768 32768" "sent move|ldown" 5
kill -KILL "$KWIN_PID"
for _ in $(seq 100); do
    kill -0 "$KWIN_PID" 2>/dev/null || break
    sleep 0.05
done
command "send lup 0 0" "sent lup" 5
command "send move|rdown 0 0" "sent move|rdown" 5
command end ended 5
# And a playback with no compositor at all.
command begin begun 5
command end ended 5
exec {to_driver}>&-
wait "$driver_pid" || fail "the driver ended with status $?: $(cat "$work/driver.err")"
driver_pid=""

said=$(grep '^said' "$work/driver.out" | sed 's/.*is not played: //')
expected=$'the Wayland compositor did not answer\nthe Wayland connection broke\ncannot connect to the Wayland display wayland-tappadoo'
[ "$said" = "$expected" ] || fail "the driver said"$'\n'"$said"$'\n'"instead of"$'\n'"$expected"
echo "PASS: a frozen and a killed compositor were said once per playback; nothing hung"
