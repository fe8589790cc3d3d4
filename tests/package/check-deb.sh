#!/usr/bin/env bash
# Checks the Debian package as dpkg and a user meet it: check-deb.sh DEB VERSION
# - its metadata: name, version, architecture, section, maintainer, description, and dependencies computed
#   from the binary plus the Qt platform plugin and a Japanese font;
# - its contents: exactly the program, the desktop entry, the icon at the usual sizes, the manual page, the
#   file type of recordings, the copyright file, the changelog and the GNOME Shell extension in the flavour
#   of this release's GNOME (Debian 12: GNOME 43; later releases: 45 and newer), owned by root with the usual
#   modes; the program stripped; the desktop entry valid,
#   pointing at both and opening recordings;
# - lintian finds no error and no warning (its informational tags are printed);
# - the manual page renders without a warning; the program answers --version with the package's version;
# - the file type: xdg-mime, with only the package's type added in a private XDG data folder, tells a
#   recording named .me from a troff document named .me;
# - its dependencies resolve on this Debian (apt, simulated);
# - it installs into an empty root (dpkg --root), the installed program starts on the X11 test session's
#   display and shows its main window, also when GIO opens a recording through its menu entry, and purging
#   leaves nothing behind.
# Runs inside the X11 test session (scripts/x11/run.sh sets DISPLAY).
set -euo pipefail
deb=$(realpath "${1:?usage: check-deb.sh DEB VERSION}")
version=${2:?usage: check-deb.sh DEB VERSION}
: "${DISPLAY:?check-deb.sh runs inside an X11 test session (scripts/x11/run.sh)}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The package is built and checked on the release it is for.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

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
# From Debian 13 on, QtCore's package carries the name of the 64-bit time move.
qt_core=libqt6core6
[ "$release" = bookworm ] || qt_core=libqt6core6t64
for dependency in libc6 libstdc++6 "$qt_core" libqt6dbus6 libqt6gui6 libqt6widgets6 libx11-6 libxcb1 \
    libxcb-record0 libxcb-xtest0 libxcb-randr0 libsystemd0 \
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
-rw-r--r-- root/root ./usr/share/doc/tappadoo/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tappadoo/copyright
drwxr-xr-x root/root ./usr/share/gnome-shell/
drwxr-xr-x root/root ./usr/share/gnome-shell/extensions/
drwxr-xr-x root/root ./usr/share/gnome-shell/extensions/tappadoo@tappadoo.org/
-rw-r--r-- root/root ./usr/share/gnome-shell/extensions/tappadoo@tappadoo.org/extension.js
-rw-r--r-- root/root ./usr/share/gnome-shell/extensions/tappadoo@tappadoo.org/metadata.json
drwxr-xr-x root/root ./usr/share/icons/
drwxr-xr-x root/root ./usr/share/kwin/
drwxr-xr-x root/root ./usr/share/kwin/effects/
drwxr-xr-x root/root ./usr/share/kwin/effects/tappadoo_capture/
drwxr-xr-x root/root ./usr/share/kwin/effects/tappadoo_capture/contents/
drwxr-xr-x root/root ./usr/share/kwin/effects/tappadoo_capture/contents/code/
-rw-r--r-- root/root ./usr/share/kwin/effects/tappadoo_capture/contents/code/main.js
drwxr-xr-x root/root ./usr/share/kwin/effects/tappadoo_capture/contents/config/
-rw-r--r-- root/root ./usr/share/kwin/effects/tappadoo_capture/contents/config/main.xml
-rw-r--r-- root/root ./usr/share/kwin/effects/tappadoo_capture/metadata.json
drwxr-xr-x root/root ./usr/share/icons/hicolor/
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/tappadoo.1.gz
drwxr-xr-x root/root ./usr/share/mime/
drwxr-xr-x root/root ./usr/share/mime/packages/
-rw-r--r-- root/root ./usr/share/mime/packages/tappadoo.xml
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
    # %f: one local file, handed over whole as one argument.
    grep -qx 'Exec=/usr/bin/tappadoo --open %f' "$desktop" ||
        fail "the desktop entry does not start /usr/bin/tappadoo --open %f"
    # KWin offers its fake input only to the program this line and the full path in Exec name.
    grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' "$desktop" ||
        fail "the desktop entry does not ask KWin for its fake input"
    grep -qx 'MimeType=application/x-tappadoo-clicks;' "$desktop" || fail "the desktop entry opens no recordings"
    grep -qx 'Icon=tappadoo' "$desktop" || fail "the desktop entry does not name the tappadoo icon"
    grep -q '^Categories=.*Utility;' "$desktop" || fail "the desktop entry is not in Utility"
fi
extension="$work/extracted/usr/share/gnome-shell/extensions/tappadoo@tappadoo.org"
if [ -f "$extension/metadata.json" ]; then
    grep -q '"uuid": *"tappadoo@tappadoo.org"' "$extension/metadata.json" || fail "the extension's uuid is not its folder's"
    if [ "$release" = bookworm ]; then
        grep -q '"43"' "$extension/metadata.json" || fail "the extension does not declare GNOME 43"
        # GNOME 43 loads extensions through imports.*: that flavour has no ES module import.
        ! grep -q '^import ' "$extension/extension.js" || fail "the extension is the GNOME 45+ flavour"
    else
        # This release's GNOME (48 on Debian 13) takes only an ES module.
        shell=$(gnome-shell --version 2>/dev/null | sed -nE 's/^GNOME Shell ([0-9]+).*/\1/p')
        [ -n "$shell" ] || fail "no gnome-shell to ask for its version"
        grep -q "\"${shell:-none}\"" "$extension/metadata.json" ||
            fail "the extension does not declare this release's GNOME ${shell:-}"
        grep -q '^import ' "$extension/extension.js" || fail "the extension is the GNOME 43-44 flavour"
    fi
fi
for size in 16 22 24 32 48 64 128 256; do
    icon="$work/extracted/usr/share/icons/hicolor/${size}x${size}/apps/tappadoo.png"
    [ -f "$icon" ] || continue
    dimensions=$(identify -format '%wx%h' "$icon")
    [ "$dimensions" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dimensions"
done

# --- lintian: no error, no warning. What remains is informational, from the project's own compiler and strip
# options: the program is not built with dpkg-buildflags (hardening-no-bindnow,
# hardening-no-fortify-functions), and CPack strips without removing .comment (binary-has-unneeded-section).
if lintian --fail-on error,warning --display-info --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1; then
    grep -v '^N: running with root privileges' "$work/lintian.log" || true
else
    fail "lintian reports errors or warnings:"
    cat "$work/lintian.log"
fi

# --- the manual page, rendered as lintian and man-db render it: no warning from groff or man
page="$work/extracted/usr/share/man/man1/tappadoo.1.gz"
if [ -f "$page" ]; then
    if ! LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
        >"$work/man.out" 2>"$work/man.err" || [ -s "$work/man.err" ]; then
        fail "man -l warns about tappadoo.1:"
        cat "$work/man.err"
    fi
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
    for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EVENT FILES" "X11 AND WAYLAND" FILES "EXIT STATUS" BUGS; do
        grep -qx "$heading" <<<"$rendered" || fail "the manual page has no $heading section"
    done
    grep -q "Tappadoo $version" <<<"$rendered" || fail "the manual page does not name version $version"
fi
if [ -x "$binary" ]; then
    answer=$(env -u DISPLAY "$binary" --version) || fail "tappadoo --version failed"
    [ "$answer" = "tappadoo $version" ] || fail "tappadoo --version says '$answer'"
fi

# --- the file type of recordings, with a private XDG data folder that adds only the package's type to the
# system's. Through GIO, as GNOME's file manager asks; troff's ME documents share the *.me pattern.
mime_home="$work/mime-home"
mkdir -p "$mime_home/data/mime/packages" "$mime_home/files"
printf '0,3430,12166,12345678\r\n1,65535,0,23456789\r\n2,0,0,40000000\r\n' >"$mime_home/files/clicks.me"
printf '1,-120,40,100\r\n2,0,0,200\r\n' >"$mime_home/files/left of the primary monitor.me"
printf '.pp\nA troff document with the me macros.\n' >"$mime_home/files/paper.me"
printf '3,1,2,3\r\n' >"$mime_home/files/no event type.me"
printf '0,,2,3\r\n' >"$mime_home/files/no x.me"
filetype() {
    env HOME="$mime_home" XDG_DATA_HOME="$mime_home/data" XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME \
        XDG_CACHE_HOME="$mime_home/cache" xdg-mime query filetype "$1" 2>/dev/null
}
expect_filetype() {
    local got
    got=$(filetype "$mime_home/files/$1")
    [ "$got" = "$2" ] || fail "$1 is '$got', not $2"
}
# Without the package's type a recording is troff's (unless this machine has the package installed).
if [ ! -e /usr/share/mime/packages/tappadoo.xml ]; then
    expect_filetype clicks.me text/x-troff-me
fi
cp "$work/extracted/usr/share/mime/packages/tappadoo.xml" "$mime_home/data/mime/packages/"
update-mime-database "$mime_home/data/mime"
expect_filetype clicks.me application/x-tappadoo-clicks
expect_filetype "left of the primary monitor.me" application/x-tappadoo-clicks
expect_filetype paper.me text/x-troff-me
expect_filetype "no event type.me" text/x-troff-me
expect_filetype "no x.me" text/x-troff-me
# The desktop entry is the type's application.
mkdir -p "$mime_home/data/applications"
cp "$desktop" "$mime_home/data/applications/"
update-desktop-database "$mime_home/data/applications"
default=$(env HOME="$mime_home" XDG_DATA_HOME="$mime_home/data" XDG_DATA_DIRS=/usr/share \
    XDG_CONFIG_HOME="$mime_home/config" XDG_CURRENT_DESKTOP=GNOME \
    xdg-mime query default application/x-tappadoo-clicks 2>/dev/null)
[ "$default" = tappadoo.desktop ] || fail "recordings open with '$default', not tappadoo.desktop"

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
    # The main window within 10 seconds, while the program runs; nothing when it shows none.
    wait_for_main_window() {
        local found=""
        for _ in $(seq 100); do
            found=$(main_window)
            [ -n "$found" ] && break
            kill -0 "$program_pid" 2>/dev/null || break
            sleep 0.1
        done
        echo "$found"
    }
    window=$(wait_for_main_window)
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

    # A recording opened through the installed menu entry by GIO's launcher, as a file manager opens it: the
    # program gets the path as one argument after --open, blanks and all, and shows its window. (That such a
    # start loads the file and does not play it is the end-to-end tests' part.)
    recording="$work/my recordings/two clicks.me"
    mkdir -p "$(dirname "$recording")"
    printf '0,3430,12166,3000000\r\n2,0,0,7000000\r\n' >"$recording"
    # The entry names /usr/bin/tappadoo; the package is installed under $root here.
    sed "s|^Exec=/usr/bin/tappadoo |Exec=$root/usr/bin/tappadoo |" "$root/usr/share/applications/tappadoo.desktop" \
        >"$work/tappadoo.desktop"
    expected_argv=$(printf '%s\n' "$root/usr/bin/tappadoo" --open "$recording")
    if ! gio launch "$work/tappadoo.desktop" "$recording" >"$work/gio.log" 2>&1; then
        fail "gio launch failed:"
        cat "$work/gio.log"
    fi
    for _ in $(seq 50); do
        for process in /proc/[0-9]*; do
            # Only processes named tappadoo are read further (read is built in: no process per entry).
            # Processes end while the list is read: a missing one is no match.
            name=""
            { read -r name <"$process/comm"; } 2>/dev/null || continue
            [ "$name" = tappadoo ] || continue
            if [ "$({ tr '\0' '\n' <"$process/cmdline"; } 2>/dev/null)" = "$expected_argv" ]; then
                program_pid=${process#/proc/}
            fi
        done
        [ -n "$program_pid" ] && break
        sleep 0.1
    done
    if [ -z "$program_pid" ]; then
        fail "gio launch started no 'tappadoo --open \"$recording\"'"
    else
        window=$(wait_for_main_window)
        [ -n "$window" ] || fail "the program opened through the menu entry showed no main window"
        kill "$program_pid" 2>/dev/null || true
        # Not our child: wait until it is gone before the package is purged.
        for _ in $(seq 50); do
            kill -0 "$program_pid" 2>/dev/null || break
            sleep 0.1
        done
        program_pid=""
    fi
fi

dpkg_root --purge tappadoo >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge failed"; }
left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*' | LC_ALL=C sort)
[ -z "$left" ] || fail "purging left: $left"

[ "$failures" -eq 0 ] && echo "OK: $deb"
[ "$failures" -eq 0 ]
