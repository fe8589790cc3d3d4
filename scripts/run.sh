#!/usr/bin/env bash
# Builds the native Linux program and starts it on your X display. Arguments are passed on, e.g.
#   bash scripts/run.sh /File ~/clicks.me /Interval 1
# --help (or -h) as the first argument says what the script does instead.
# The Windows program, under Wine, is scripts/run-windows.sh.
set -euo pipefail

case ${1:-} in
    -h | --help)
        cat <<'USAGE'
usage: bash scripts/run.sh [ARGUMENT...]

Builds the native Linux program tappadoo (Qt 6, X11) in build/default, after
installing what the build needs, and starts it on your X display with the
ARGUMENTs, for example:

  bash scripts/run.sh                                  start it empty
  bash scripts/run.sh /File ~/clicks.me /Interval 1    load clicks.me, play it once
  bash scripts/run.sh --open ~/"my clicks.me"          load a file, do not play it

Without an X display (an X11 session, or XWayland under Wayland) it builds the
program and exits with 1. The program's own help: build/default/bin/tappadoo --help
and its manual page: man -l build/default/packaging/tappadoo.1
The Windows program, under Wine: bash scripts/run-windows.sh
USAGE
        exit 0
        ;;
esac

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
