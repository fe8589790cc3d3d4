#!/usr/bin/env bash
# Builds the native Linux program and starts it on your X display. Arguments are passed on, e.g.
#   bash scripts/run.sh /File ~/clicks.me /Interval 1
# On a GNOME Wayland session it also installs the program's GNOME Shell extension for you when it is missing
# (or older than this build's) and says what to do next.
# --help (or -h) as the first argument says what the script does instead.
# The Windows program, under Wine, is scripts/run-windows.sh.
set -euo pipefail

case ${1:-} in
    -h | --help)
        cat <<'USAGE'
usage: bash scripts/run.sh [ARGUMENT...]

Builds the native Linux program tappadoo (Qt 6, X11) in build/default, after
installing what the build needs, and starts it on your X display with the
ARGUMENTs, for example:

  bash scripts/run.sh                                  start it empty
  bash scripts/run.sh /File ~/clicks.me /Interval 1    load clicks.me, play it once
  bash scripts/run.sh --open ~/"my clicks.me"          load a file, do not play it

On a GNOME Wayland session it also installs the program's GNOME Shell
extension for you when it is missing (or older than this build's) and says what
to do next. Without an X display (an X11 session, or XWayland under Wayland) it
builds the program and exits with 1. The program's own help: build/default/bin/tappadoo --help
and its manual page: man -l build/default/packaging/tappadoo.1
The Windows program, under Wine: bash scripts/run-windows.sh
USAGE
        exit 0
        ;;
esac

cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== building tappadoo (Qt 6, X11)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target tappadoo
program=$(pwd)/build/default/bin/tappadoo
echo "== built: $program"

gnome_wayland=false
if [ "${XDG_SESSION_TYPE:-}" = wayland ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    case ":${XDG_CURRENT_DESKTOP:-}:" in *:GNOME:*) gnome_wayland=true ;; esac
fi
if $gnome_wayland; then
    uuid=tappadoo@tappadoo.org
    cmake --build --preset default -j "$(nproc)" --target gnome_shell_extension >/dev/null
    built=$(sed -n 's/^TAPPADOO_GNOME_SHELL_EXTENSION_DIR:INTERNAL=//p' build/default/CMakeCache.txt)
    user_copy=${XDG_DATA_HOME:-$HOME/.local/share}/gnome-shell/extensions/$uuid
    same_files() { cmp -s "$1/metadata.json" "$2/metadata.json" && cmp -s "$1/extension.js" "$2/extension.js"; }
    if [ -z "$built" ] || [ ! -f "$built/extension.js" ]; then
        echo "The GNOME Shell extension was not built; Tappadoo will see only X11 windows." >&2
    elif [ -d "/usr/share/gnome-shell/extensions/$uuid" ] && [ ! -d "$user_copy" ]; then
        echo "== the GNOME Shell extension is installed system-wide (the tappadoo package)"
    elif [ -d "$user_copy" ] && same_files "$built" "$user_copy"; then
        echo "== the GNOME Shell extension is installed in $user_copy"
    else
        mkdir -p "$user_copy"
        cp "$built/metadata.json" "$built/extension.js" "$user_copy/"
        echo "== installed the GNOME Shell extension into $user_copy"
        echo "GNOME loads it at your next login: log out and in again, then run" >&2
        echo "    gnome-extensions enable $uuid" >&2
        echo "(or switch it on in the Extensions app). Until then Tappadoo sees and clicks only X11 windows." >&2
    fi
    if command -v gnome-extensions >/dev/null 2>&1 &&
        gnome-extensions info "$uuid" 2>/dev/null | grep -Eq 'State: (DISABLED|INITIALIZED)'; then
        echo "The GNOME Shell extension is not enabled: run  gnome-extensions enable $uuid" >&2
    fi
fi

# Clicks are recorded and played through the X server: an X11 session, or XWayland under Wayland.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "No X display to start Tappadoo on (DISPLAY is '${DISPLAY:-}')." >&2
    echo "Start it from an X11 desktop session, or from a Wayland session that runs XWayland." >&2
    exit 1
fi
echo "== starting Tappadoo on display $DISPLAY"
exec "$program" "$@"
