#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; installs nothing that is already there.
# Runs as root, or as a user with sudo.
set -euo pipefail

packages=(
  # native build and core tests
  build-essential cmake libgtest-dev libgmock-dev
  # the event file reader's fuzzer (libFuzzer comes with clang's runtime libraries)
  clang-14 libclang-rt-14-dev
  # Windows build, run under Wine inside a private X server
  mingw-w64 wine wine64 xvfb xauth xdotool x11-utils fonts-vlgothic locales imagemagick
  # native Linux program: X11 click capture (RECORD), input (XTest) and the primary monitor (RandR); its tests
  # run in a private X server with a window manager and a tray host
  libx11-dev libxtst-dev libxrandr-dev openbox trayer
  # native Linux program: real-time playback through RealtimeKit (sd-bus from libsystemd); its tests run a
  # private dbus-daemon with a stand-in service
  libsystemd-dev dbus-daemon
  # the capture and playback threads talk to the X server through xcb (RECORD, XTEST, RandR); the tests remap
  # the pointer's buttons with xmodmap
  pkgconf libxcb-record0-dev libxcb-xtest0-dev libxcb-randr0-dev x11-xserver-utils
  # native Linux program: the Qt 6 Widgets front end (the xcb and offscreen platform plugins, Qt's own
  # translations for the file dialogs, fontconfig to find the dialog font by any of its names)
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libfontconfig-dev
  # the GNOME Shell extension and its tests: a headless gnome-shell (mutter, XWayland) with its own bus and
  # PipeWire for mutter's remote-desktop input, gjs to load both flavours, a Wayland-native Qt window, the
  # D-Bus test clients (Debian's python3 with python3-dbus and python3-gi) and gdbus
  gnome-shell gjs dbus-daemon pipewire wireplumber xwayland qt6-wayland python3 python3-dbus python3-gi
  libglib2.0-bin
  # KDE Plasma's Wayland session: KWin's fake-input protocol and xdg-shell for the program's own Wayland
  # connections (wayland-scanner comes with libwayland-dev)
  libwayland-dev plasma-wayland-protocols wayland-protocols
  # packages (scripts/package.sh) and their checks
  nsis zip unzip dpkg-dev file desktop-file-utils
  # the Debian package's checks: lintian, its manual page (man-db), the file type of recordings
  # (shared-mime-info, xdg-utils, and libglib2.0-bin for gio, which xdg-mime asks as GNOME does)
  lintian man-db shared-mime-info xdg-utils libglib2.0-bin
)
# A headless kwin_wayland for the tests, with qdbus and kbuildsycoca5 to load its parts and find the desktop
# entries that grant fake input. Without what they recommend: kwin-wayland recommends the whole Plasma desktop,
# which the tests neither need nor were measured with.
bare_packages=(kwin-wayland libkf5screen-bin qdbus-qt5 libkf5service-bin)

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

if [ "${#missing[@]}" -eq 0 ] && [ "${#missing_bare[@]}" -eq 0 ]; then
  echo "== all $((${#packages[@]} + ${#bare_packages[@]})) packages are installed"
else
  echo "== installing: ${missing[*]} ${missing_bare[*]}"
  $sudo apt-get update
  if [ "${#missing[@]}" -gt 0 ]; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  fi
  if [ "${#missing_bare[@]}" -gt 0 ]; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing_bare[@]}"
  fi
fi
ensure_japanese_locale
