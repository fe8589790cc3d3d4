// Tappadoo's GNOME Shell extension, GNOME 43 and 44 (generated at build time; do not edit).
'use strict';

const {Clutter, Gio, GLib} = imports.gi;

