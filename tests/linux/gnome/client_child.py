"""A second client of the extension in a process of its own, for the tests: claims the program's name, does
one thing, prints what came of it ('ok' or the D-Bus error name) and then waits until stdin ends or it is
killed. Actions: capture (StartCapture), stop (StopCapture, StopInput), hold-left (move to 700,450 and press the left button), version
(GetVersion), access-after-line (once a first line arrives on stdin, RequestAccess, which waits for the user's
answer, then GetPrimaryMonitor; 'claimed' is printed before)."""
import os
import sys

import dbus
import dbus.mainloop.glib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])
bus.request_name('org.tappadoo.Tappadoo', dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
shell = dbus.Interface(bus.get_object('org.gnome.Shell', '/org/tappadoo/Shell', introspect=False),
                       'org.tappadoo.Shell1')
action = sys.argv[1]
if action == 'access-after-line':
    print('claimed', flush=True)
    sys.stdin.readline()
try:
    if action == 'capture':
        shell.StartCapture()
    elif action == 'stop':
        shell.StopCapture()
        shell.StopInput()
    elif action == 'hold-left':
        shell.MovePointer(700.0, 450.0)
        shell.PressButton(dbus.UInt32(1), True)
    elif action == 'version':
        shell.GetVersion()
    elif action == 'access-after-line':
        if not shell.RequestAccess(timeout=120):
            raise dbus.DBusException('denied', name='org.tappadoo.Test.Denied')
        shell.GetPrimaryMonitor()
    print('ok', flush=True)
except dbus.DBusException as error:
    print(error.get_dbus_name(), flush=True)
sys.stdin.read()
