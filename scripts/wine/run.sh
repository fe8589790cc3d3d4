#!/usr/bin/env bash
# Runs a Windows program under Wine: run.sh PROGRAM.exe ARGS...
# Inside a CTest run that has a Wine session (the wine_session fixture), the program runs in that session's
# prefix and virtual desktop; otherwise in the caller's environment (WINEPREFIX, DISPLAY) as it is.
# TAPPADOO_WINE_DPI (144, 192, ...) runs it at that resolution.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
session=${TMPDIR:-/tmp}/tappadoo-wine-sessions/ctest-$PPID
if [ -f "$session/env" ]; then
    # shellcheck disable=SC1091 # written by session.sh start
    source "$session/env"
fi
# shellcheck source=env.sh
source "$here/env.sh"
# shellcheck source=test-locale.sh
source "$here/test-locale.sh"
if [ -n "${TAPPADOO_WINE_DPI:-}" ]; then
    # The prefix's LogPixels says the resolution to the programs started from then on; it goes again at the
    # end, so that the session's later programs get Wine's 96 dpi. Never a pipe for Wine's output: its helper
    # processes keep it open.
    key='HKCU\Control Panel\Desktop'
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$TAPPADOO_WINE_DPI" /f >/dev/null 2>&1
    trap 'wine reg delete "$key" /v LogPixels /f >/dev/null 2>&1' EXIT
    wine "$@"
    exit 0
fi
exec wine "$@"
