#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine on your X display, inside a Wine virtual desktop the
# size of your screen (only there does its click hook see clicks everywhere on it). Arguments are passed on,
# e.g. scripts/run-windows.sh /File C:\\rec.me /Interval 1
# Wine speaks your language (your locale is left as it is); the program's Japanese texts render through the
# fonts the prefix links (wine/fonts.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

echo "== building Tappadoo.exe and Hookmate.dll (mingw-w64)"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$(nproc)" --target Tappadoo Hookmate
program="$root/build/mingw/bin/Tappadoo.exe"
echo "== built: $program and $(dirname "$program")/Hookmate.dll"

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "No X display to show the program on (DISPLAY is '${DISPLAY:-}')." >&2
    echo "Start it from a desktop session, or copy the two files above to Windows." >&2
    exit 1
fi

# shellcheck source=wine/env.sh
source scripts/wine/env.sh
export WINEPREFIX=${TAPPADOO_WINEPREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/tappadoo/wineprefix}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    size=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p' | head -n 1)
    echo "== creating the Wine prefix $WINEPREFIX (virtual desktop ${size:-1920x1080}, once, about 20 s)"
    bash scripts/wine/prefix.sh "$WINEPREFIX" "${size:-1920x1080}"
elif ! grep -q '"MS UI Gothic"="VL PGothic"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    # A prefix made before the fonts were linked.
    echo "== linking the Japanese fonts in $WINEPREFIX"
    bash scripts/wine/fonts.sh "$WINEPREFIX"
fi

log="$WINEPREFIX/tappadoo.log"
echo "== starting Tappadoo (Wine's messages go to $log)"
# Never through a pipe: Wine's helper processes would keep it open.
wine "$program" "$@" >"$log" 2>&1
