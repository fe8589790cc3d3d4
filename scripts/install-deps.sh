#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; installs nothing that is already there.
# Runs as root, or as a user with sudo.
set -euo pipefail

packages=(
  # native build and core tests
  build-essential cmake libgtest-dev libgmock-dev
  # Windows build, run under Wine inside a private X server
  mingw-w64 wine wine64 xvfb xauth xdotool x11-utils fonts-vlgothic locales imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "== all ${#packages[@]} packages are installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "== installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
