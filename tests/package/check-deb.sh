#!/usr/bin/env bash
# Checks the Debian package as dpkg and a user meet it: check-deb.sh DEB VERSION
# - its metadata: name, version, architecture, section, maintainer, description, and dependencies computed
#   from the binary plus the Qt platform plugin and a Japanese font;
# - its contents: exactly the program, the desktop entry, the icon at the usual sizes and the copyright file,
#   owned by root with the usual modes; the program stripped; the desktop entry valid and pointing at both;
# - its dependencies resolve on this Debian (apt, simulated);
# - it installs into an empty root (dpkg --root), the installed program starts on the X11 test session's
#   display and shows its main window, and purging leaves nothing behind.
# Runs inside the X11 test session (scripts/x11/run.sh sets DISPLAY).
set -euo pipefail
deb=$(realpath "${1:?usage: check-deb.sh DEB VERSION}")
version=${2:?usage: check-deb.sh DEB VERSION}
: "${DISPLAY:?check-deb.sh runs inside an X11 test session (scripts/x11/run.sh)}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# --- metadata
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tappadoo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Installed-Size)" ] || fail "no Installed-Size"
[ "$(field Description | head -n 1)" = "Records mouse clicks and plays them back" ] ||
    fail "Description: $(field Description | head -n 1)"
[ "$(field Description | wc -l)" -gt 1 ] || fail "Description has no long text"
depends=$(field Depends)
echo "Depends: $depends"
# From the binary (dpkg-shlibdeps); then what no library link shows.
# One line per dependency, without versions: "libc6", "fonts-vlgothic | fonts-japanese-gothic".
dependencies=$(tr ',' '\n' <<<"$depends" | sed -E 's/\([^)]*\)//g; s/^ +//; s/ +$//; s/ +/ /g')
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libx11-6 libxcb1 libxcb-record0 \
    libxcb-xtest0 libxcb-randr0 \
    qt6-qpa-plugins "fonts-vlgothic | fonts-japanese-gothic"; do
    grep -Fqx "$dependency" <<<"$dependencies" || fail "Depends lacks $dependency"
done

# --- contents
expected=$(cat <<'LIST'
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/tappadoo
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/applications/
-rw-r--r-- root/root ./usr/share/applications/tappadoo.desktop
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/tappadoo/
-rw-r--r-- root/root ./usr/share/doc/tappadoo/copyright
drwxr-xr-x root/root ./usr/share/icons/
drwxr-xr-x root/root ./usr/share/icons/hicolor/
LIST
)
for size in 128 16 22 24 256 32 48 64; do
    expected+=$'\n'"drwxr-xr-x root/root ./usr/share/icons/hicolor/${size}x${size}/"
    expected+=$'\n'"drwxr-xr-x root/root ./usr/share/icons/hicolor/${size}x${size}/apps/"
    expected+=$'\n'"-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/tappadoo.png"
done
expected+=$'\n'"drwxr-xr-x root/root ./usr/share/icons/hicolor/scalable/"
expected+=$'\n'"drwxr-xr-x root/root ./usr/share/icons/hicolor/scalable/apps/"
expected+=$'\n'"-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/tappadoo.svg"
actual=$(dpkg-deb --contents "$deb" | awk '{print $1, $2, $6}' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<<"$expected")
if [ "$actual" != "$expected" ]; then
    fail "contents differ from the list:"
    diff <(echo "$expected") <(echo "$actual") || true
fi

dpkg-deb --extract "$deb" "$work/extracted"
binary="$work/extracted/usr/bin/tappadoo"
if [ -f "$binary" ]; then
    sections=$(readelf -S --wide "$binary")
    if grep -Eq ' \.(symtab|debug_[a-z]+) ' <<<"$sections"; then
        fail "usr/bin/tappadoo is not stripped"
    fi
fi
desktop="$work/extracted/usr/share/applications/tappadoo.desktop"
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects tappadoo.desktop"
    grep -qx 'Exec=tappadoo' "$desktop" || fail "the desktop entry does not start tappadoo"
    grep -qx 'Icon=tappadoo' "$desktop" || fail "the desktop entry does not name the tappadoo icon"
    grep -q '^Categories=.*Utility;' "$desktop" || fail "the desktop entry is not in Utility"
fi
for size in 16 22 24 32 48 64 128 256; do
    icon="$work/extracted/usr/share/icons/hicolor/${size}x${size}/apps/tappadoo.png"
    [ -f "$icon" ] || continue
    dimensions=$(identify -format '%wx%h' "$icon")
    [ "$dimensions" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dimensions"
done

# --- dependencies resolve from this system's package sources
if ! apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    ! grep -q '^Inst tappadoo ' "$work/apt.log"; then
    fail "apt cannot install the package's dependencies:"
    cat "$work/apt.log"
fi

# --- install into an empty root, start, purge
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --force-not-root --force-depends --log=/dev/null "$@"; }
dpkg_root --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --install failed"; }
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status} ${Version}' tappadoo 2>/dev/null)" = \
    "install ok installed $version" ] || fail "dpkg does not list tappadoo $version as installed"

installed="$root/usr/bin/tappadoo"
if [ -x "$installed" ]; then
    "$installed" >"$work/program.log" 2>&1 &
    program_pid=$!
    # The main window: the largest visible window of the process captioned Tappadoo (the tray icon's window
    # carries the caption too).
    main_window() {
        local id geometry best="" best_area=0
        for id in $(xdotool search --onlyvisible --pid "$program_pid" --name '^Tappadoo$' 2>/dev/null); do
            geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/^ *Geometry: //p')
            if [ $((${geometry%x*} * ${geometry#*x})) -gt "$best_area" ]; then
                best=$id best_area=$((${geometry%x*} * ${geometry#*x}))
            fi
        done
        # Smaller than 300 x 200 is not the main window.
        [ "$best_area" -ge 60000 ] && echo "$best"
        return 0
    }
    window=""
    for _ in $(seq 100); do
        window=$(main_window)
        [ -n "$window" ] && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$window" ]; then
        echo "the installed program shows its main window: $(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')"
    else
        fail "the installed program showed no main window captioned Tappadoo; its output:"
        cat "$work/program.log"
        if [ -n "${TAPPADOO_PACKAGE_ARTIFACTS:-}" ]; then
            mkdir -p "$TAPPADOO_PACKAGE_ARTIFACTS"
            import -window root "$TAPPADOO_PACKAGE_ARTIFACTS/deb-no-window.png" &&
                echo "screenshot: $TAPPADOO_PACKAGE_ARTIFACTS/deb-no-window.png"
        fi
    fi
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
fi

dpkg_root --purge tappadoo >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge failed"; }
left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*' | LC_ALL=C sort)
[ -z "$left" ] || fail "purging left: $left"

[ "$failures" -eq 0 ] && echo "OK: $deb"
[ "$failures" -eq 0 ]
