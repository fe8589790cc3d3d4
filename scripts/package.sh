#!/usr/bin/env bash
# Builds every package into dist/, with SHA256SUMS beside them:
#   Tappadoo-<version>-win64.zip                 Tappadoo.exe, Hookmate.dll and ReadMe.txt
#   Tappadoo-<version>-win64-setup.exe           the Windows installer (per user, no administrator rights)
#   tappadoo_<version>_debian12_amd64.deb        the native Linux program with its menu entry and icon, for
#   tappadoo_<version>_debian13_amd64.deb        Debian 12 and for Debian 13
# Each comes from a build tree of its own under build/package/ that holds only what ships, made by CPack with
# the configuration in packaging/; the Debian package of another release than this system's is built in that
# release's root (scripts/release/root.sh), in build/<label>/package/. Every time recorded in a package is
# the commit's (SOURCE_DATE_EPOCH), so two runs on one commit give the same bytes.
#
#   scripts/package.sh                       build the packages
#   scripts/package.sh --check-reproducible  then build them all again from scratch in other folders and
#                                            compare the two sets byte for byte
#   scripts/package.sh --deb-only TREE OUTPUT  only this system's Debian package, in TREE, into OUTPUT (what
#                                            the other releases' roots run)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=release/lib.sh
source scripts/release/lib.sh
# The Debian releases with a package of their own besides this system's.
deb_releases=(bookworm trixie)

check_reproducible=false
deb_only=()
case ${1:-} in
    "") ;;
    --check-reproducible) check_reproducible=true ;;
    --deb-only) deb_only=("${2:?--deb-only needs a tree}" "${3:?--deb-only needs an output folder}") ;;
    *)
        echo "usage: scripts/package.sh [--check-reproducible | --deb-only TREE OUTPUT]" >&2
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

if [ ${#deb_only[@]} -gt 0 ]; then
    mkdir -p "${deb_only[1]}"
    rm -rf "${deb_only[0]}/packages"
    package "${deb_only[0]}" default "${deb_only[1]}" tappadoo
    exit 0
fi

# release_deb CODENAME TREES OUTPUT: that release's Debian package, built in its root in build/<label>/TREES
# (TREES relative to build/) and copied into OUTPUT.
release_deb() {
    local codename=$1 trees=$2 output=$3 label
    label=$(release_label "$codename")
    echo "== the Debian package for $label, in its root"
    bash scripts/release/root.sh ensure "$codename"
    mkdir -p "build/$label"
    rm -rf "build/$label/package-output"
    bash scripts/release/root.sh run --ro-bind "$root" "$root" --bind "$root/build/$label" "$root/build" \
        "$codename" -- bash "$root/scripts/package.sh" --deb-only "$root/build/$trees/linux" "$root/build/package-output"
    cp -p "build/$label/package-output"/tappadoo_*.deb "$output/"
}

# build_all TREES OUTPUT: every package of this commit into OUTPUT; TREES relative to build/.
build_all() {
    local trees=$1 output=$2 codename
    mkdir -p "$output"
    rm -f "$output"/Tappadoo-*-win64.zip "$output"/Tappadoo-*-win64-setup.exe "$output"/tappadoo_*.deb \
        "$output/SHA256SUMS"
    rm -rf "build/$trees"/*/packages
    package "build/$trees/win64" mingw "$output" Tappadoo Hookmate
    package "build/$trees/linux" default "$output" tappadoo
    for codename in "${deb_releases[@]}"; do
        [ "$codename" = "$(host_codename)" ] || release_deb "$codename" "$trees" "$output"
    done
    # The packages by name: a glob of the folder would race with the list being written into it.
    (cd "$output" && sha256sum -- Tappadoo-*-win64.zip Tappadoo-*-win64-setup.exe tappadoo_*.deb >SHA256SUMS.new &&
        mv SHA256SUMS.new SHA256SUMS)
}

build_all package "$root/dist"
echo
echo "== dist/ (commit time $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'))"
(cd dist && ls -l --time-style=+ -- * | awk '{print $5, $NF}' && sha256sum -c --quiet SHA256SUMS)

if $check_reproducible; then
    again=$root/build/package-again
    echo
    echo "== building everything again from scratch in $again"
    rm -rf "$again"
    for codename in "${deb_releases[@]}"; do
        rm -rf "build/$(release_label "$codename")/package-again"
    done
    build_all package-again/trees "$again/dist"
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
