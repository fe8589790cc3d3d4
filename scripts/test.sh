#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test. Ends with one summary line in
# CTest's form covering all configurations.
#
#   bash scripts/test.sh [--release RELEASE]...
#
# Besides this system's configurations, a leg per other Debian release: the default preset built and tested
# in a root of that release, entered as a container (scripts/release/leg.sh). Debian 13's leg always runs;
# --release unstable (or TAPPADOO_RELEASES="unstable") adds Debian unstable's. A release that is this system's
# own is this run itself. A leg whose root cannot be made counts as failed.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=release/lib.sh
source scripts/release/lib.sh
legs=(trixie)
asked=(${TAPPADOO_RELEASES:-})
while [ $# -gt 0 ]; do
    case $1 in
        --release) asked+=("${2:?--release needs a release: 13, trixie, unstable or sid}"); shift 2 ;;
        *)
            echo "usage: bash scripts/test.sh [--release RELEASE]..." >&2
            exit 2
            ;;
    esac
done
for release in "${asked[@]}"; do
    legs+=("$(release_codename "$release")") || exit 2
done
mapfile -t legs < <(printf '%s\n' "${legs[@]}" | awk -v host="$(host_codename)" '$0 != "" && $0 != host && !seen[$0]++')

bash scripts/install-deps.sh

# Every build of this run takes its times from the commit, as scripts/package.sh does (Qt's resource compiler
# records the files' times otherwise): the packages the test configurations make and check below must equal
# those of package.sh byte for byte.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

jobs=$(nproc)
total=0
failed=0
# What failed where, printed again at the end: a long run's reader (or CI, which keeps only its tail) sees the
# failing tests' names next to the count.
failures=()
summary() {
  local log=$1 where=$2 line name
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then
    failed=$((failed + 1)); total=$((total + 1))
    failures+=("$where: no test summary (the build or the run itself failed)")
    return
  fi
  while IFS= read -r name; do
    failures+=("$where: $name")
  done < <(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/{/^[[:space:]]/p}' "$log" | sed -E 's/^[[:space:]]+//')
  local f n
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  n=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  failed=$((failed + f)); total=$((total + n))
}

# The native X11 tests run in private X servers per CTest run (scripts/x11/session.sh). A CTest run that is cut
# short cannot tear its sessions down: end what it left behind.
trap 'bash scripts/x11/session.sh reap; bash scripts/gnome/session.sh reap' EXIT

# fuzz: the event file reader's fuzzer, a bounded run from the committed seeds.
for preset in default asan tsan fuzz; do
  echo "== configure, build and test: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  log=$(mktemp)
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log" || true
  summary "$log" "$preset"
  rm -f "$log"
done

# Windows: cross-built with mingw-w64. Its tests run under Wine inside one private X server and Wine prefix per
# CTest run, set up and torn down by the wine_session fixture (scripts/wine/session.sh).
echo "== configure, build and test: mingw"
# A CTest run that is cut short cannot tear its session down: end what it left behind.
trap 'bash scripts/x11/session.sh reap; bash scripts/gnome/session.sh reap; bash scripts/wine/session.sh reap' EXIT
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$jobs"
log=$(mktemp)
ctest --preset mingw -j "$jobs" 2>&1 | tee "$log" || true
summary "$log" mingw
rm -f "$log"

# The other releases' legs, each in its root (made the first time, in a few minutes, and kept under
# /var/tmp/tappadoo-roots).
for codename in "${legs[@]}"; do
    echo "== leg: $(release_label "$codename")"
    log=$(mktemp)
    bash scripts/release/leg.sh "$codename" 2>&1 | tee "$log" || true
    summary "$log" "$(release_label "$codename")"
    rm -f "$log"
done

# The packages people install. package.sh builds them in trees of its own; the mingw and default
# configurations above (and the Debian 13 leg's default, build/debian13/default) made and checked the same
# packages from their trees. Two builds of one commit in two places: the bytes must agree.
echo "== packages: scripts/package.sh"
total=$((total + 1))
if bash scripts/package.sh; then
    for package in dist/*; do
        [ "$(basename "$package")" = SHA256SUMS ] && continue
        total=$((total + 1))
        tested=$(ls build/*/packages/"$(basename "$package")" build/debian*/default/packages/"$(basename "$package")" \
            2>/dev/null | head -n 1 || true)
        if [ -n "$tested" ] && cmp -s "$package" "$tested"; then
            echo "identical to the tested package: $package"
        else
            echo "FAILED: $package differs from the package the tests checked (${tested:-none})"
            failures+=("packages: $package differs from the tested one")
            echo "  (a build tree made earlier without this commit's SOURCE_DATE_EPOCH keeps other resource times:"
            echo "  remove it and run again)"
            failed=$((failed + 1))
        fi
    done
else
    echo "FAILED: scripts/package.sh"
    failures+=("packages: scripts/package.sh failed")
    failed=$((failed + 1))
fi

passed=$((total - failed))
pct=0
[ "$total" -gt 0 ] && pct=$((passed * 100 / total))
echo
echo "== all configurations"
for failure in "${failures[@]}"; do
    echo "  failed: $failure"
done
echo "${pct}% tests passed, ${failed} tests failed out of ${total}"
[ "$failed" -eq 0 ] && [ "$total" -gt 0 ]
