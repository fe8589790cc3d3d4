#!/usr/bin/env bash
# One release's leg of the tests: in that release's root (root.sh), as a container, with this checkout
# read-only inside and its build tree in build/<label>/ of the checkout (build/debian13/default for Debian 13):
# the test packages checked (install-deps.sh), the default preset configured and built with the release's
# compiler and Qt (warnings are errors, as everywhere), and the default preset's tests run, the real GNOME Shell
# and KWin sessions and the end-to-end suites among them. Ends with CTest's summary line; a leg whose root
# cannot be made or entered says so in a line that starts with FAILED and exits with 1.
#   leg.sh RELEASE       (13, trixie, unstable, sid)
# TAPPADOO_JOBS: parallel jobs for the build and the tests (default: the processors this process may use).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
checkout=$(cd "$here/../.." && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

codename=$(release_codename "${1:?usage: leg.sh RELEASE}")
label=$(release_label "$codename")
jobs=${TAPPADOO_JOBS:-$(nproc)}
export TAPPADOO_JOBS=$jobs
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$checkout" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

started=$(date +%s)
if ! bash "$here/root.sh" ensure "$codename"; then
    echo "FAILED: the $label leg could not be set up: no usable $codename root (see above)"
    exit 1
fi
ready=$(date +%s)

mkdir -p "$checkout/build/$label"
status=0
bash "$here/root.sh" run --ro-bind "$checkout" "$checkout" --bind "$checkout/build/$label" "$checkout/build" \
    "$codename" -- bash -c '
        set -euo pipefail
        cd "$1"
        echo "== $(. /etc/os-release && echo "$PRETTY_NAME"): $(g++ --version | head -n 1), cmake $(cmake --version | sed -n "1s/.* //p"), Qt $(dpkg-query -W -f="\${Version}" qt6-base-dev)"
        bash scripts/install-deps.sh --for test
        echo "== configure and build: default"
        cmake --preset default >/dev/null
        cmake --build --preset default -j "$TAPPADOO_JOBS"
        echo "build-done $(date +%s)" >"$1/build/leg-times"
        echo "== test: default"
        ctest --preset default -j "$TAPPADOO_JOBS"
    ' leg "$checkout" || status=$?

built=$(sed -n 's/^build-done //p' "$checkout/build/$label/leg-times" 2>/dev/null || true)
rm -f "$checkout/build/$label/leg-times"
ended=$(date +%s)
if [ -z "$built" ]; then
    echo "FAILED: the $label leg did not build (exit status $status)"
    exit 1
fi
echo "== the $label leg took $((ended - started)) s on $jobs jobs: root $((ready - started)) s, build" \
    "$((built - ready)) s, tests $((ended - built)) s"
exit "$status"
