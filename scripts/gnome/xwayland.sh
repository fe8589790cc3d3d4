# shellcheck shell=bash
# Sourced by session.sh and in-namespace.sh: XWayland's display and X authority file in a GNOME test session,
# as mutter names them (its log line and the file in the session's runtime folder); empty until they exist.

xwayland_display() {  # dir
    sed -nE 's/.*Using public X11 display (:[0-9]+).*/\1/p' "$1/gnome-shell.log" 2>/dev/null | tail -n 1
}

xwayland_authority() {  # dir
    compgen -G "$1/run/.mutter-Xwaylandauth.*" | head -n 1
}
