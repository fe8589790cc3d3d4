#!/usr/bin/env python3
"""Independent pointer input for a GNOME Wayland test session, through mutter's own remote-desktop interface
(org.gnome.Mutter.RemoteDesktop with a screen-cast stream of the primary monitor, which absolute positions
need). It shares nothing with Tappadoo's extension, so it can witness what the extension records.

As a library: RemoteInput(bus_address).move(x, y) / .button(1 or 3, pressed) / .click(x, y, button, hold_s);
each call returns CLOCK_MONOTONIC microseconds taken right before the call reaches the bus.

As a program (python-dbus and python-gi): reads commands from stdin, one a line, and answers each with
"ok <monotonic_us>" (or "error <text>"):
    move X Y            absolute move in stage pixels
    press 1|3           left or right button down
    release 1|3         that button up
    click X Y 1|3 HOLD_MS   move, press, hold, release (answers with the press's time)
It prints "ready" once the remote-desktop session runs. Uses $DBUS_SESSION_BUS_ADDRESS.
"""
import os
import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

# evdev codes, which mutter's remote-desktop interface takes
_EVDEV_BUTTONS = {1: 0x110, 3: 0x111}


def monotonic_us():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000


class RemoteInput:
    def __init__(self, bus_address=None, timeout_s=20.0):
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        address = bus_address or os.environ['DBUS_SESSION_BUS_ADDRESS']
        self._bus = dbus.bus.BusConnection(address)
        rd = dbus.Interface(self._bus.get_object('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop'),
                            'org.gnome.Mutter.RemoteDesktop')
        rd_path = rd.CreateSession()
        rd_object = self._bus.get_object('org.gnome.Mutter.RemoteDesktop', rd_path)
        self._session = dbus.Interface(rd_object, 'org.gnome.Mutter.RemoteDesktop.Session')
        session_id = rd_object.Get('org.gnome.Mutter.RemoteDesktop.Session', 'SessionId',
                                   dbus_interface='org.freedesktop.DBus.Properties')
        sc = dbus.Interface(self._bus.get_object('org.gnome.Mutter.ScreenCast', '/org/gnome/Mutter/ScreenCast'),
                            'org.gnome.Mutter.ScreenCast')
        sc_path = sc.CreateSession({'remote-desktop-session-id': session_id})
        sc_session = dbus.Interface(self._bus.get_object('org.gnome.Mutter.ScreenCast', sc_path),
                                    'org.gnome.Mutter.ScreenCast.Session')
        # '' is the primary monitor; the cursor as metadata keeps it out of the picture nobody looks at.
        self._stream = sc_session.RecordMonitor('', {'cursor-mode': dbus.UInt32(2)})
        added = []
        match = self._bus.add_signal_receiver(lambda node: added.append(int(node)), 'PipeWireStreamAdded',
                                              'org.gnome.Mutter.ScreenCast.Stream', None, self._stream)
        self._session.Start()
        context = GLib.MainContext.default()
        deadline = time.monotonic() + timeout_s
        while not added and time.monotonic() < deadline:
            context.iteration(False) or time.sleep(0.005)
        match.remove()
        if not added:
            self.stop()
            raise RuntimeError('the screen-cast stream for absolute positions did not start')
        self._held = set()

    def move(self, x, y):
        now = monotonic_us()
        self._session.NotifyPointerMotionAbsolute(self._stream, float(x), float(y))
        return now

    def button(self, button, pressed):
        now = monotonic_us()
        self._session.NotifyPointerButton(_EVDEV_BUTTONS[button], bool(pressed))
        (self._held.add if pressed else self._held.discard)(button)
        return now

    def key(self, keysym):
        """Presses and releases a key, given by its X keysym (0xff0d is Return)."""
        self._session.NotifyKeyboardKeysym(dbus.UInt32(keysym), True)
        time.sleep(0.03)
        self._session.NotifyKeyboardKeysym(dbus.UInt32(keysym), False)

    def click(self, x, y, button, hold_s=0.05, settle_s=0.02):
        self.move(x, y)
        time.sleep(settle_s)
        pressed = self.button(button, True)
        time.sleep(hold_s)
        self.button(button, False)
        return pressed

    def stop(self):
        try:
            for button in list(self._held if hasattr(self, '_held') else ()):
                self.button(button, False)
            self._session.Stop()
        except dbus.DBusException:
            pass


def main():
    remote = RemoteInput()
    print('ready', flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == 'move':
                answer = remote.move(float(words[1]), float(words[2]))
            elif words[0] in ('press', 'release'):
                answer = remote.button(int(words[1]), words[0] == 'press')
            elif words[0] == 'click':
                answer = remote.click(float(words[1]), float(words[2]), int(words[3]), int(words[4]) / 1000.0)
            else:
                raise ValueError(f'unknown command {words[0]}')
            print(f'ok {answer}', flush=True)
        except (ValueError, IndexError, KeyError, dbus.DBusException) as error:
            print(f'error {error}', flush=True)
    remote.stop()


if __name__ == '__main__':
    main()
