#!/usr/bin/env bash
# Installs the Debian packages the program or the tests need; installs nothing that is already there. Knows
# Debian 12 (bookworm), 13 (trixie) and unstable (sid; its /etc/os-release names the next release, forky),
# and takes each one's names of the packages. Runs as root, or as a user with sudo.
#
#   install-deps.sh [--for run|test] [--release CODENAME] [--list]
#
#   --for run     what building the program and starting it needs, whatever the desktop (scripts/run.sh);
#                 no compositor, Wine, mingw-w64, NSIS, lintian or clang: a desktop brings its own parts
#   --for test    (default) everything: the program, every configuration's tests, the Windows build under
#                 Wine and the packages (scripts/test.sh, scripts/package.sh)
#   --release     the release's names instead of this system's (bookworm, trixie, sid, unstable, forky)
#   --list        print the packages of that set, one a line ("--no-recommends" before those installed
#                 without what they recommend), and install nothing
set -euo pipefail

set_name=test
release=""
list=false
while [ $# -gt 0 ]; do
    case $1 in
        --for) set_name=${2:?--for needs run or test}; shift ;;
        --release) release=${2:?--release needs a codename}; shift ;;
        --list) list=true ;;
        *)
            echo "usage: install-deps.sh [--for run|test] [--release CODENAME] [--list]" >&2
            exit 2
            ;;
    esac
    shift
done
case $set_name in
    run | test) ;;
    *) echo "install-deps.sh: --for takes run or test, not $set_name" >&2; exit 2 ;;
esac
if [ -z "$release" ]; then
    release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
fi
case $release in
    bookworm | 12) release=bookworm ;;
    trixie | 13) release=trixie ;;
    sid | unstable | forky) release=sid ;;
    *)
        echo "install-deps.sh: knows Debian 12 (bookworm), 13 (trixie) and unstable (sid), not '${release}'" >&2
        exit 1
        ;;
esac

# What building the program needs.
build_packages=(
  build-essential cmake pkgconf
  # the tests are configured with the program (build/default), even when only the program is built
  libgtest-dev libgmock-dev
  # X11 click capture (RECORD), input (XTest) and the primary monitor (RandR), through xcb
  libx11-dev libxtst-dev libxrandr-dev libxcb-record0-dev libxcb-xtest0-dev libxcb-randr0-dev
  # real-time playback through RealtimeKit (sd-bus from libsystemd)
  libsystemd-dev
  # the Qt 6 Widgets front end; fontconfig finds the dialog font by any of its names
  qt6-base-dev libfontconfig-dev
  # KDE Plasma's Wayland session: KWin's fake-input protocol and xdg-shell for the program's own Wayland
  # connections (wayland-scanner comes with libwayland-dev)
  libwayland-dev plasma-wayland-protocols wayland-protocols
)
# What starting it needs: Qt's X11 platform plugin, Qt's own translations for the file dialogs, a Japanese
# font for its texts, and xdpyinfo, with which run.sh looks for a display.
run_packages=(qt6-qpa-plugins qt6-translations-l10n fonts-vlgothic x11-utils)

# The rest of the tests and the packages.
test_packages=(
  # the event file reader's fuzzer, with the release's own clang (14 on Debian 12, 19 on 13; the fuzz preset
  # names clang++); libFuzzer comes with clang's runtime libraries
  clang libclang-rt-dev
  # Windows build, run under Wine inside a private X server
  mingw-w64 wine wine64 xvfb xauth xdotool locales imagemagick
  # the native program's tests run in a private X server with a window manager and a tray host (sid has no
  # trayer); they remap the pointer's buttons with xmodmap; RealtimeKit's stand-in runs on a private bus
  openbox x11-xserver-utils dbus-daemon
  # the GNOME Shell extension and its tests: a headless gnome-shell (mutter, XWayland) with its own bus and
  # PipeWire for mutter's remote-desktop input, gjs to load both flavours, a Wayland-native Qt window, the
  # D-Bus test clients (Debian's python3 with python3-dbus and python3-gi) and gdbus
  gnome-shell gjs pipewire wireplumber xwayland qt6-wayland python3 python3-dbus python3-gi libglib2.0-bin
  # packages (scripts/package.sh) and their checks; the other releases' roots for their legs and packages
  # (scripts/release/root.sh: debootstrap, and ip for the container's loopback)
  nsis zip unzip dpkg-dev file desktop-file-utils debootstrap iproute2
  # the Debian package's checks: lintian, its manual page (man-db), the file type of recordings
  # (shared-mime-info, xdg-utils, and libglib2.0-bin for gio, which xdg-mime asks as GNOME does)
  lintian man-db shared-mime-info xdg-utils
)
# A headless kwin_wayland for the tests, with qdbus and KDE's service cache builder to load its parts and find
# the desktop entries that grant fake input. Without what they recommend: kwin-wayland recommends the whole
# Plasma desktop, which the tests neither need nor were measured with. KWin 6 with Qt 6.8 crashes at start in
# a KDE session without KDE's platform theme, which a Plasma desktop always has (plasma-integration).
# kscreen-doctor (libkscreen-bin on KWin 6) sets the output scales the scaled tests need.
case $release in
    bookworm)
        test_packages+=(trayer)
        bare_packages=(kwin-wayland libkf5screen-bin qdbus-qt5 libkf5service-bin)
        ;;
    trixie)
        test_packages+=(trayer)
        bare_packages=(kwin-wayland libkscreen-bin qdbus-qt6 libkf6service-bin plasma-integration)
        ;;
    sid)
        test_packages+=(stalonetray)
        bare_packages=(kwin-wayland libkscreen-bin qdbus-qt6 libkf6service-bin plasma-integration)
        ;;
esac

packages=("${build_packages[@]}" "${run_packages[@]}")
if [ "$set_name" = test ]; then
    packages+=("${test_packages[@]}")
else
    bare_packages=()
fi

if $list; then
    printf '%s\n' "${packages[@]}"
    [ ${#bare_packages[@]} -eq 0 ] || printf -- '--no-recommends %s\n' "${bare_packages[@]}"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

# Wine renders the Japanese message texts only under a Japanese locale (about a second to generate, once).
ensure_japanese_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "== generating the ja_JP.UTF-8 locale"
    $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
}

missing_from() {  # package...: those not installed
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_from "${packages[@]}")
mapfile -t missing_bare < <(missing_from "${bare_packages[@]}")

count=$((${#packages[@]} + ${#bare_packages[@]}))
if [ "${#missing[@]}" -eq 0 ] && [ "${#missing_bare[@]}" -eq 0 ]; then
  echo "== all $count packages for $set_name on $release are installed"
else
  echo "== installing for $set_name on $release: ${missing[*]} ${missing_bare[*]}"
  $sudo apt-get update
  if [ "${#missing[@]}" -gt 0 ]; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  fi
  if [ "${#missing_bare[@]}" -gt 0 ]; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing_bare[@]}"
  fi
fi
if [ "$set_name" = test ]; then
  ensure_japanese_locale
fi
