#!/usr/bin/env bash
# Runs a command in the environment of the CTest run's KDE session (scripts/kde/session.sh; CTest is this
# script's parent) named TAPPADOO_KDE_SESSION_NAME (none: the unnamed one), or of the session in
# TAPPADOO_KDE_SESSION_DIR for runs by hand.
#   in-session.sh COMMAND [ARGS...]
set -euo pipefail
name=${TAPPADOO_KDE_SESSION_NAME:-}
session=${TAPPADOO_KDE_SESSION_DIR:-${TMPDIR:-/tmp}/tappadoo-kde-sessions/ctest-$PPID${name:+-$name}}
environment=$(bash "${TAPPADOO_KDE_SESSION_SCRIPT:?the session script is not named}" env "$session") || {
    echo "in-session.sh: no KDE session in $session (is the kde_session fixture set up?)" >&2
    exit 1
}
eval "$environment"
exec "$@"
