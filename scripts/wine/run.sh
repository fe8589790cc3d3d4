#!/usr/bin/env bash
# Runs a Windows program under Wine: run.sh PROGRAM.exe ARGS...
# Inside a CTest run that has a Wine session (the wine_session fixture), the program runs in that session's
# prefix and virtual desktop; otherwise in the caller's environment (WINEPREFIX, DISPLAY) as it is.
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
exec wine "$@"
