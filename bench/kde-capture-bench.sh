#!/usr/bin/env bash
# Figures of the KDE click capture (delay from the independent clicker's press to the hook's report, median
# and p99; losses and misplaced reports) in a private headless KWin with the built effect. Needs the build
# tree's benchmark and clicker (cmake --build BUILD --target kde_capture_delay fake_input_clicker). Runs as
# root, as the session does.
#   bench/kde-capture-bench.sh [BUILD_DIR] [CLICKS]   (default build/default, 200)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/default}" && pwd)
clicks=${2:-200}
clicker=$build/tests/linux/kde/fake_input_clicker
session=$(mktemp -d "${TMPDIR:-/tmp}/tappadoo-kde-bench-XXXXXX")
trap 'bash scripts/kde/session.sh stop "$session"' EXIT
# KWin lists its effects when it starts: the built one is where it looks from the start.
XDG_DATA_DIRS=$build/share:/usr/local/share:/usr/share bash scripts/kde/session.sh start --pointer "$clicker" "$session"
TAPPADOO_KDE_SESSION_DIR=$session TAPPADOO_KDE_SESSION_SCRIPT=scripts/kde/session.sh \
    TAPPADOO_FAKE_INPUT_CLICKER=$clicker \
    bash tests/linux/kde/capture/in-session.sh "$build/bench/kde_capture_delay" "$clicks"
