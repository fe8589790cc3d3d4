// Tappadoo's GNOME Shell extension, GNOME 45 and later (generated at build time; do not edit).
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

