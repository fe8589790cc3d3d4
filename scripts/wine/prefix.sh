#!/usr/bin/env bash
# Creates a Wine prefix for the program or its tests: prefix.sh DIR [WIDTHxHEIGHT]
# DIR must not exist yet or be empty. The default desktop becomes a virtual desktop of the given size (default
# 1920x1080), because only inside one does a low-level mouse hook see clicks on the whole screen. Waits until
# Wine has settled, so that the next Wine command starts from a finished prefix. Takes 10 to 20 s.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=env.sh
source "$here/env.sh"

dir=${1:?usage: prefix.sh DIR [WIDTHxHEIGHT]}
size=${2:-1920x1080}
mkdir -p "$dir"
export WINEPREFIX
WINEPREFIX=$(cd "$dir" && pwd)
log="$WINEPREFIX.log"

# Wine's helper processes inherit the output of the command that starts them and keep it open: send it to a
# file, never to a pipe.
wineboot -i >"$log" 2>&1

# Debian's Wine does not find its own fonts by itself: without them captions and Tahoma text are missing.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
bash "$here/fonts.sh" "$WINEPREFIX" >>"$log" 2>&1

cat >"$WINEPREFIX/drive_c/desktop.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"Default"="$size"
REG
wine regedit /S 'C:\desktop.reg' >>"$log" 2>&1
rm -f "$WINEPREFIX/drive_c/desktop.reg"

wineserver -w
