#!/usr/bin/env bash
# Runs a command inside a fresh Wine session (private Xvfb 1920x1080x24 and a private prefix with a virtual
# desktop of that size), then ends everything the session started: with-wine-desktop.sh CMD ARGS...
# CMD sees DISPLAY, WINEPREFIX and the Wine environment of the tests. Exits with CMD's exit code.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

dir=$(mktemp -d -t tappadoo-wine.XXXXXX)
trap 'bash "$here/session.sh" stop "$dir"' EXIT
trap 'exit 130' INT TERM
bash "$here/session.sh" start "$dir" >&2

set +e
(
    # shellcheck disable=SC1091 # written by session.sh start
    source "$dir/env"
    # shellcheck source=env.sh
    source "$here/env.sh"
    # shellcheck source=test-locale.sh
    source "$here/test-locale.sh"
    exec "$@"
)
rc=$?
set -e
exit "$rc"
