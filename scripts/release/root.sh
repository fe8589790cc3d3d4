#!/usr/bin/env bash
# Roots of other Debian releases for building and testing the program there, kept between runs under
# /var/tmp/tappadoo-roots/CODENAME (TAPPADOO_ROOTS moves them), and entered as containers.
#
#   root.sh ensure RELEASE        make the root when it is missing or out of date (see below), then say so
#   root.sh run [OPTIONS] RELEASE -- COMMAND...
#                                 run COMMAND in the root, as a container: namespaces of its own for mounts,
#                                 processes and the network (only a loopback), the root made its root with
#                                 pivot_root, fresh /dev, /tmp and /run; nothing outlives COMMAND
#   root.sh status RELEASE        say whether the root is there and up to date
#
# Options of run:
#   --bind HOST_PATH PATH      HOST_PATH writable at PATH inside
#   --ro-bind HOST_PATH PATH   HOST_PATH read-only at PATH inside
#   --host-network             the host's network instead of a loopback of its own (apt needs it)
#
# A root is debootstrap's minbase of the release from the Debian registry this system's apt uses, with every
# package scripts/install-deps.sh installs for the tests there. It is out of date, and made anew, when its
# stamp (var/lib/tappadoo-root/stamp) is missing (a making that did not finish), when the stamp's hash of the
# package list differs from that of install-deps.sh --list for the release now, or when it is older than its
# release's age limit (unstable, which changes daily: 7 days; the others: 30 days). A root is made beside the
# old one and takes its place only when complete. Runs as root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

# Bumped when the making below changes, so that roots made the old way are made again.
recipe=1

die() {
    echo "root.sh: $*" >&2
    exit 1
}

max_age_days() {
    case $1 in
        sid) echo 7 ;;
        *) echo 30 ;;
    esac
}

wanted_stamp() {  # codename: what the stamp of an up-to-date root holds, but for its date
    local list
    list=$(bash "$here/../install-deps.sh" --for test --release "$1" --list) || return 1
    echo "recipe $recipe"
    echo "packages $(sha256sum <<<"$list" | cut -d' ' -f1)"
}

# out_of_date codename: says why the root must be made, or nothing when it is up to date.
out_of_date() {
    local codename=$1 root=$roots_dir/$1 stamp made age
    stamp=$root/var/lib/tappadoo-root/stamp
    if [ ! -d "$root" ]; then
        echo "there is none"
        return
    fi
    if [ ! -f "$stamp" ]; then
        echo "it has no stamp"
        return
    fi
    if [ "$(grep -v '^made ' "$stamp")" != "$(wanted_stamp "$codename")" ]; then
        echo "its package list or its making changed"
        return
    fi
    made=$(sed -n 's/^made //p' "$stamp")
    age=$((($(date +%s) - made) / 86400))
    if [ "$age" -ge "$(max_age_days "$codename")" ]; then
        echo "it is $age days old"
    fi
}

# in_root root network binds... -- command...: the container.
in_root() {
    local root=$1 network=$2
    shift 2
    local namespaces=(--mount --pid --fork --kill-child)
    [ "$network" = own ] && namespaces+=(--net)
    unshare "${namespaces[@]}" bash "$here/container.sh" "$root" "$network" "$@"
}

make_root() {
    local codename=$1 root=$roots_dir/$1 new=$roots_dir/$1.new mirror started step
    mirror=$(debian_mirror) || exit 1
    command -v debootstrap >/dev/null || die "debootstrap is not installed (apt-get install debootstrap)"
    started=$(date +%s)
    rm -rf "$new"
    mkdir -p "$new"
    echo "== root.sh: debootstrap --variant=minbase $codename from $mirror into $new"
    if ! debootstrap --variant=minbase "$codename" "$new" "$mirror" >"$roots_dir/$codename.debootstrap.log" 2>&1; then
        tail -n 20 "$roots_dir/$codename.debootstrap.log" >&2
        die "debootstrap of $codename failed; see $roots_dir/$codename.debootstrap.log"
    fi
    step=$(date +%s)
    {
        echo "deb $mirror $codename main"
        [ "$codename" = sid ] || echo "deb $mirror $codename-updates main"
    } >"$new/etc/apt/sources.list"
    # Unstable's Release file can count as expired by this machine's clock.
    [ "$codename" = sid ] && echo 'Acquire::Check-Valid-Until "false";' >"$new/etc/apt/apt.conf.d/80tappadoo"
    # No package starts a service in the root.
    printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
    chmod 755 "$new/usr/sbin/policy-rc.d"
    mkdir -p "$new/var/lib/tappadoo-root"
    cp "$here/../install-deps.sh" "$new/var/lib/tappadoo-root/install-deps.sh"
    echo "== root.sh: installing the test packages in the $codename root"
    if ! in_root "$new" host -- bash /var/lib/tappadoo-root/install-deps.sh --for test \
        >"$roots_dir/$codename.install.log" 2>&1; then
        tail -n 30 "$roots_dir/$codename.install.log" >&2
        die "installing the packages in the $codename root failed; see $roots_dir/$codename.install.log"
    fi
    in_root "$new" host -- apt-get clean
    { wanted_stamp "$codename" && echo "made $(date +%s)"; } >"$new/var/lib/tappadoo-root/stamp"
    if [ -d "$root" ]; then
        mv "$root" "$root.old"
        rm -rf "$root.old"
    fi
    mv "$new" "$root"
    echo "== root.sh: the $codename root is made: $((step - started)) s debootstrap, $(($(date +%s) - step)) s" \
        "packages ($(grep -c '^Package: ' "$root/var/lib/dpkg/status") packages, $(du -sh "$root" | cut -f1))"
}

ensure() {
    local codename=$1 why
    [ "$(id -u)" -eq 0 ] || die "runs as root (debootstrap and the container need it)"
    mkdir -p "$roots_dir"
    exec 9>"$roots_dir/$codename.lock"
    flock 9
    why=$(out_of_date "$codename")
    if [ -n "$why" ]; then
        echo "== root.sh: making the $codename root: $why"
        make_root "$codename"
    else
        echo "== root.sh: the $codename root in $roots_dir/$codename is up to date" \
            "(made $(date -u -d "@$(sed -n 's/^made //p' "$roots_dir/$codename/var/lib/tappadoo-root/stamp")" '+%Y-%m-%d %H:%M UTC'))"
    fi
}

run() {
    local network=own binds=() codename
    while [ $# -gt 0 ]; do
        case $1 in
            --bind) binds+=("rw:${2:?}:${3:?}"); shift 2 ;;
            --ro-bind) binds+=("ro:${2:?}:${3:?}"); shift 2 ;;
            --host-network) network=host ;;
            -*) die "unknown option $1" ;;
            *) break ;;
        esac
        shift
    done
    codename=$(release_codename "${1:?run needs a release}") || exit 1
    shift
    [ "${1:-}" = -- ] && shift
    [ $# -gt 0 ] || die "run needs a command"
    [ -f "$roots_dir/$codename/var/lib/tappadoo-root/stamp" ] ||
        die "no complete $codename root in $roots_dir/$codename (root.sh ensure $codename makes it)"
    # A root is not made anew while it is in use.
    exec 9>"$roots_dir/$codename.lock"
    flock -s 9
    in_root "$roots_dir/$codename" "$network" "${binds[@]}" -- "$@"
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
    ensure) ensure "$(release_codename "${1:?ensure needs a release}")" ;;
    run) run "$@" ;;
    status)
        codename=$(release_codename "${1:?status needs a release}")
        why=$(out_of_date "$codename")
        if [ -n "$why" ]; then
            echo "the $codename root must be made: $why"
            exit 1
        fi
        echo "the $codename root in $roots_dir/$codename is up to date"
        ;;
    *)
        echo "usage: root.sh ensure|status RELEASE" >&2
        echo "       root.sh run [--bind HOST_PATH PATH] [--ro-bind HOST_PATH PATH] [--host-network] RELEASE -- COMMAND..." >&2
        exit 2
        ;;
esac
