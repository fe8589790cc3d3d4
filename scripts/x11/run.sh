#!/usr/bin/env bash
# Runs a command inside an X11 test session: run.sh [--name NAME] COMMAND ARGS...
# Inside a CTest run that has a session (the x11_session fixture, or a named one), the command gets that
# session's display; outside one it needs TAPPADOO_X11_SESSION (see session.sh env), so that a test never
# acts on the user's own desktop by mistake.
set -euo pipefail
name=""
if [ "${1:-}" = "--name" ]; then
    name=${2:?--name needs a name}
    shift 2
fi
session=${TMPDIR:-/tmp}/tappadoo-x11-sessions/ctest-$PPID${name:+-$name}
if [ ! -f "$session/env" ]; then
    session=${TAPPADOO_X11_SESSION:-}
fi
if [ -z "$session" ] || [ ! -f "$session/env" ]; then
    echo "run.sh: no X11 test session (start one with scripts/x11/session.sh)" >&2
    exit 1
fi
# shellcheck disable=SC1091 # written by session.sh start
source "$session/env"
exec "$@"
