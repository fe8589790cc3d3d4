#!/usr/bin/env bash
# Playback lateness of the KWin fake-input path in a private headless KWin: the program's FakeInputMouse
# (through tests/linux/kde/fake-input's driver) presses N left clicks on a schedule onto the Wayland observer
# window; each press's lateness is the observer's CLOCK_MONOTONIC moment of receiving it minus its scheduled
# moment. Also how late the press left the program (Send returned), the clicks lost, and the session's start-up
# time. Needs the build tree's kde_input_driver and wayland_observer. Runs as root, as the session does.
#   bench/kde-input-bench.sh [BUILD_DIR] [CLICKS] [INTERVAL_MS]   (default build/default 200 60)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/default}" && pwd)
clicks=${2:-200}
interval=${3:-60}
driver=$build/tests/linux/kde/fake-input/kde_input_driver
observer=$build/tests/linux/wayland/wayland_observer
session=$(mktemp -d "${TMPDIR:-/tmp}/tappadoo-kde-bench-XXXXXX")
work=$(mktemp -d)
observer_pid=""
finish() {
    [ -z "$observer_pid" ] || kill "$observer_pid" 2>/dev/null || true
    bash scripts/kde/session.sh stop "$session"
    rm -rf "$work"
}
trap finish EXIT
bash scripts/kde/session.sh start --grant "$driver" "$session"
eval "$(bash scripts/kde/session.sh env "$session")"

QT_QPA_PLATFORM=wayland "$observer" >"$work/observer.out" 2>"$work/observer.err" &
observer_pid=$!
for _ in $(seq 200); do
    grep -q '^ready' "$work/observer.out" && break
    sleep 0.05
done
grep -q '^ready' "$work/observer.out" || { echo "the observer window did not show" >&2; exit 1; }

# Held 20 ms, as a quick click; the middle of the 1280x800 output.
printf '%s\n' begin "clicks $clicks $interval 20 32768 32768" end | "$driver" >"$work/driver.out"
sleep 0.5
grep '^said' "$work/driver.out" >&2 && exit 1

# percentiles NAME < microseconds, one a line: median, p99, max in milliseconds.
percentiles() {
    sort -n | awk -v name="$1" '{ v[NR] = $1 / 1000 }
        END {
            if (NR == 0) { printf "%s: no samples\n", name; exit }
            median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            p99 = v[int(0.99 * (NR - 1) + 1.5)]
            printf "%s: median %.2f ms, p99 %.2f ms, max %.2f ms, min %.2f ms (%d clicks)\n",
                   name, median, p99, v[NR], v[1], NR
        }'
}
sed -nE 's/^click scheduled_us=([0-9]+) .*/\1/p' "$work/driver.out" >"$work/scheduled"
sed -nE 's/^press button=1 .* monotonic_us=([0-9]+)$/\1/p' "$work/observer.out" >"$work/received"
seen=$(wc -l <"$work/received")
echo "kde fake-input playback: $clicks clicks every $interval ms, $seen pressed at the observer, $((clicks - seen)) lost"
# Presses arrive in order; a lost one would pair the rest with the wrong schedule.
if [ "$seen" -eq "$clicks" ]; then
    paste "$work/received" "$work/scheduled" | awk '{ print $1 - $2 }' | percentiles "lateness at the observer"
fi
sed -nE 's/^click scheduled_us=([0-9]+) sent_us=([0-9]+)$/\2 \1/p' "$work/driver.out" |
    awk '{ print $1 - $2 }' | percentiles "press sent (Send returned) after its moment"
