#!/usr/bin/env bash
# Packs a build tree a second time, elsewhere, at another time, under another umask and time zone, and checks
# that the packages come out byte for byte the same: repack-and-compare.sh BUILD_DIR PACKAGE...
# (the PACKAGEs made by the first run; the second run goes to a temporary folder).
set -euo pipefail
build=${1:?usage: repack-and-compare.sh BUILD_DIR PACKAGE...}
shift
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT

# Past the next second, so that anything stamped with the time of packing differs.
sleep 1.1
(umask 0077 && TZ=Asia/Tokyo cpack --config "$build/CPackConfig.cmake" -B "$again" >"$again/cpack.log" 2>&1) || {
    cat "$again/cpack.log"
    exit 1
}
status=0
for package in "$@"; do
    second="$again/$(basename "$package")"
    if cmp -s "$package" "$second"; then
        echo "identical: $(basename "$package") ($(stat -c %s "$package") bytes)"
    else
        echo "FAIL: $(basename "$package") differs when packed again: $(cmp "$package" "$second" 2>&1 || true)"
        status=1
    fi
done
exit "$status"
