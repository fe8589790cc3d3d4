#!/usr/bin/env bash
# Builds the native Linux program and starts it on your X display. Arguments are passed on, e.g.
#   bash scripts/run.sh /File ~/clicks.me /Interval 1
# On a GNOME Wayland session it also installs the program's GNOME Shell extension for you when it is missing
# (or older than this build's) and says what to do next; on a KDE Plasma Wayland session, the program's KWin
# effect and a menu entry that lets KWin take clicks from the program it built.
# --help (or -h) as the first argument says what the script does instead.
# The Windows program, under Wine, is scripts/run-windows.sh.
set -euo pipefail

case ${1:-} in
    -h | --help)
        cat <<'USAGE'
usage: bash scripts/run.sh [ARGUMENT...]

Builds the native Linux program tappadoo (Qt 6, X11) in build/default, after
installing what building and starting it needs on Debian 12, 13 or unstable
(scripts/install-deps.sh --for run: no compositor, Wine or test tools), and
starts it on your X display with the ARGUMENTs, for example:

  bash scripts/run.sh                                  start it empty
  bash scripts/run.sh /File ~/clicks.me /Interval 1    load clicks.me, play it once
  bash scripts/run.sh --open ~/"my clicks.me"          load a file, do not play it

On a GNOME Wayland session it also installs the program's GNOME Shell
extension for you when it is missing (or older than this build's) and says what
to do next. On a KDE Plasma Wayland session it installs the program's KWin
effect into ~/.local/share/kwin/effects and writes a menu entry (hidden) that
lets KWin take clicks from the program it built. Without an X display (an X11 session, or XWayland under Wayland) it
builds the program and exits with 1. The program's own help: build/default/bin/tappadoo --help
and its manual page: man -l build/default/packaging/tappadoo.1
The Windows program, under Wine: bash scripts/run-windows.sh
USAGE
        exit 0
        ;;
esac

cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --for run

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

kde_wayland=false
if [ "${XDG_SESSION_TYPE:-}" = wayland ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    case ":${XDG_CURRENT_DESKTOP:-}:" in *:KDE:*) kde_wayland=true ;; esac
fi
if $kde_wayland; then
    data_home=${XDG_DATA_HOME:-$HOME/.local/share}
    built=$(sed -n 's/^TAPPADOO_KWIN_EFFECT_DIR:INTERNAL=//p' build/default/CMakeCache.txt)
    user_copy=$data_home/kwin/effects/tappadoo_capture
    if [ -z "$built" ] || [ ! -f "$built/metadata.json" ]; then
        echo "The KWin effect was not built; Tappadoo will record only on X11 windows." >&2
    elif [ -d /usr/share/kwin/effects/tappadoo_capture ] && [ ! -d "$user_copy" ]; then
        echo "== the KWin effect is installed system-wide (the tappadoo package)"
    elif [ -d "$user_copy" ] && diff -r -q "$built" "$user_copy" >/dev/null; then
        echo "== the KWin effect is installed in $user_copy"
    else
        rm -rf "$user_copy"
        mkdir -p "$(dirname "$user_copy")"
        cp -r "$built" "$user_copy"
        echo "== installed the KWin effect into $user_copy"
        echo "KWin finds a new effect only when it starts: log out and in again, until then Tappadoo records" >&2
        echo "only on X11 windows." >&2
    fi
    # KWin offers its fake input only to a program whose full path a desktop entry with the grant names.
    entry=$data_home/applications/tappadoo-built-from-source.desktop
    exec_path=$(readlink -f "$program")
    case $exec_path in *[[:space:]]*) exec_path="\"$exec_path\"" ;; esac
    wanted=$(cat <<ENTRY
[Desktop Entry]
Type=Application
Name=Tappadoo (built from source)
Icon=tappadoo
Exec=$exec_path --open %f
NoDisplay=true
Terminal=false
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
ENTRY
)
    if [ "$(cat "$entry" 2>/dev/null)" != "$wanted" ]; then
        mkdir -p "$(dirname "$entry")"
        printf '%s\n' "$wanted" >"$entry"
        echo "== wrote $entry, so that KWin lets the built program click"
        for rebuild in kbuildsycoca6 kbuildsycoca5; do
            if command -v "$rebuild" >/dev/null 2>&1; then
                "$rebuild" >/dev/null 2>&1 || true
                break
            fi
        done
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
