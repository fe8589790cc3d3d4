"""A process that tries the extension as any program could: it claims the program's bus name (which grants
nothing), listens for Pressed reports, and answers commands on stdin, one line each:
  calls     every method once; prints {method: 'ok' or the D-Bus error name} as JSON
  access    RequestAccess (waits for the user's answer); prints true, false or the error name
  pressed   runs the main loop briefly; prints how many Pressed reports reached this process so far"""
import json
import os
import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])
bus.request_name('org.tappadoo.Tappadoo', dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
shell = dbus.Interface(bus.get_object('org.gnome.Shell', '/org/tappadoo/Shell', introspect=False),
                       'org.tappadoo.Shell1')
pressed = []
bus.add_signal_receiver(lambda *report: pressed.append(report), 'Pressed', 'org.tappadoo.Shell1', None,
                        '/org/tappadoo/Shell')
CALLS = [('GetPrimaryMonitor', ()), ('StartCapture', ()), ('StopCapture', ()), ('StopInput', ()),
         ('MovePointer', (10.0, 10.0)), ('PressButton', (dbus.UInt32(1), False))]


def outcome(method, arguments):
    try:
        getattr(shell, method)(*arguments)
        return 'ok'
    except dbus.DBusException as error:
        return error.get_dbus_name()


print('ready', flush=True)
for line in sys.stdin:
    command = line.strip()
    if command == 'calls':
        print(json.dumps({method: outcome(method, arguments) for method, arguments in CALLS}), flush=True)
    elif command == 'access':
        try:
            print(json.dumps(bool(shell.RequestAccess(timeout=120))), flush=True)
        except dbus.DBusException as error:
            print(json.dumps(error.get_dbus_name()), flush=True)
    elif command == 'pressed':
        context = GLib.MainContext.default()
        end = time.monotonic() + 0.5
        while time.monotonic() < end:
            context.iteration(False) or time.sleep(0.005)
        print(len(pressed), flush=True)
