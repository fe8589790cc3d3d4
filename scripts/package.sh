#!/usr/bin/env bash
# Builds every package into dist/, with SHA256SUMS beside them:
#   Tappadoo-<version>-win64.zip        Tappadoo.exe, Hookmate.dll and ReadMe.txt
#   Tappadoo-<version>-win64-setup.exe  the Windows installer (per user, no administrator rights needed)
#   tappadoo_<version>_amd64.deb        the native Linux program with its menu entry and icon
# Each comes from a build tree of its own under build/package/ that holds only what ships, made by CPack with
# the configuration in packaging/. Every time recorded in a package is the commit's (SOURCE_DATE_EPOCH), so
# two runs on one commit give the same bytes.
#
#   scripts/package.sh                       build the packages
#   scripts/package.sh --check-reproducible  then build them all again from scratch in other folders and
#                                            compare the two sets byte for byte
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

check_reproducible=false
case ${1:-} in
    "") ;;
    --check-reproducible) check_reproducible=true ;;
    *)
        echo "usage: scripts/package.sh [--check-reproducible]" >&2
        exit 2
        ;;
esac

bash scripts/install-deps.sh

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
jobs=$(nproc)

# package TREE PRESET OUTPUT TARGET...: configures PRESET in TREE without tests, builds the TARGETs that ship
# and packs them into OUTPUT.
package() {
    local tree=$1 preset=$2 output=$3
    shift 3
    echo "== building $* ($preset) in $tree"
    cmake --preset "$preset" -B "$tree" -DTAPPADOO_BUILD_TESTS=OFF >/dev/null
    cmake --build "$tree" -j "$jobs" --target "$@"
    echo "== packing"
    if ! cpack --config "$tree/CPackConfig.cmake" -B "$tree/packages" >"$tree/cpack.log" 2>&1; then
        cat "$tree/cpack.log" >&2
        return 1
    fi
    grep '^CPack: - package: ' "$tree/cpack.log"
    local package
    for package in "$tree/packages"/*.zip "$tree/packages"/*.exe "$tree/packages"/*.deb; do
        [ -f "$package" ] && cp -p "$package" "$output/"
    done
    return 0
}

# build_all TREES OUTPUT: every package of this commit into OUTPUT.
build_all() {
    local trees=$1 output=$2
    mkdir -p "$output"
    rm -f "$output"/Tappadoo-*-win64.zip "$output"/Tappadoo-*-win64-setup.exe "$output"/tappadoo_*.deb \
        "$output/SHA256SUMS"
    rm -rf "$trees"/*/packages
    package "$trees/win64" mingw "$output" Tappadoo Hookmate
    package "$trees/linux" default "$output" tappadoo
    # The packages by name: a glob of the folder would race with the list being written into it.
    (cd "$output" && sha256sum -- Tappadoo-*-win64.zip Tappadoo-*-win64-setup.exe tappadoo_*.deb >SHA256SUMS.new &&
        mv SHA256SUMS.new SHA256SUMS)
}

build_all "$root/build/package" "$root/dist"
echo
echo "== dist/ (commit time $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'))"
(cd dist && ls -l --time-style=+ -- * | awk '{print $5, $NF}' && sha256sum -c --quiet SHA256SUMS)

if $check_reproducible; then
    again=$root/build/package-again
    echo
    echo "== building everything again from scratch in $again"
    rm -rf "$again"
    build_all "$again/trees" "$again/dist"
    echo
    echo "== comparing"
    status=0
    for file in dist/*; do
        if cmp -s "$file" "$again/dist/$(basename "$file")"; then
            echo "identical: $(basename "$file")"
        else
            echo "DIFFERENT: $(basename "$file")"
            status=1
        fi
    done
    exit "$status"
fi
