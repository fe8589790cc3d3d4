#!/usr/bin/env bash
# Builds the native Linux program and starts it on your X display. Arguments are passed on, e.g.
#   bash scripts/run.sh /File ~/clicks.me /Interval 1
# The Windows program, under Wine, is scripts/run-windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== building tappadoo (Qt 6, X11)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target tappadoo
program=$(pwd)/build/default/bin/tappadoo
echo "== built: $program"

# Clicks are recorded and played through the X server: an X11 session, or XWayland under Wayland.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "No X display to start Tappadoo on (DISPLAY is '${DISPLAY:-}')." >&2
    echo "Start it from an X11 desktop session, or from a Wayland session that runs XWayland." >&2
    exit 1
fi
echo "== starting Tappadoo on display $DISPLAY"
exec "$program" "$@"
