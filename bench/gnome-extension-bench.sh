#!/usr/bin/env bash
# Figures of the GNOME Shell extension (capture delay and losses, playback lateness, gnome-shell's CPU and
# wake-ups) in a private headless gnome-shell with the built extension. Needs the build tree's extension,
# observer window and test client (cmake --build BUILD --target gnome_shell_extension wayland_observer
# gnome_test_client). Runs as root, as the session does.
#   bench/gnome-extension-bench.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/default}" && pwd)
session=$(mktemp -d "${TMPDIR:-/tmp}/tappadoo-gnome-bench-XXXXXX")
trap 'bash scripts/gnome/session.sh stop "$session"' EXIT
extension=$(sed -n 's/^TAPPADOO_GNOME_SHELL_EXTENSION_DIR:INTERNAL=//p' "$build/CMakeCache.txt")
bash scripts/gnome/session.sh start --extension "$extension" "$session"
TAPPADOO_GNOME_SESSION=$session TAPPADOO_WAYLAND_OBSERVER=$build/tests/linux/wayland/wayland_observer \
    PYTHONHOME=/usr PYTHONDONTWRITEBYTECODE=1 "$build/tests/linux/gnome/client/tappadoo" bench/gnome_extension_bench.py
