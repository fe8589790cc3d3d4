"""What the GNOME tests share: the CTest run's session (scripts/gnome/session.sh), a client of the extension,
the observer window, the independent input, child clients and gnome-shell's wake-ups."""
import os
import subprocess
import sys
import threading
import time
import queue

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

from remote_input import RemoteInput, monotonic_us

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)

SHELL_NAME = 'org.gnome.Shell'
OBJECT_PATH = '/org/tappadoo/Shell'
INTERFACE = 'org.tappadoo.Shell1'
PROGRAM_NAME = 'org.tappadoo.Tappadoo'
UUID = 'tappadoo@tappadoo.org'
ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied'
HERE = os.path.dirname(os.path.abspath(__file__))


def session_environment():
    """The session's variables: the calling CTest run's session (its second one named by
    TAPPADOO_GNOME_SESSION_NAME), or the one in the folder TAPPADOO_GNOME_SESSION."""
    tmp = os.environ.get('TMPDIR') or '/tmp'
    name = os.environ.get('TAPPADOO_GNOME_SESSION_NAME')
    folders = [os.path.join(tmp, 'tappadoo-gnome-sessions', f'ctest-{os.getppid()}' + (f'-{name}' if name else ''))]
    if os.environ.get('TAPPADOO_GNOME_SESSION'):
        folders.append(os.environ['TAPPADOO_GNOME_SESSION'])
    for folder in folders:
        try:
            with open(os.path.join(folder, 'env')) as env:
                lines = env.read().splitlines()
        except OSError:
            continue
        variables = {}
        for line in lines:
            name, _, value = line.removeprefix('export ').partition('=')
            variables[name] = value
        return variables
    raise RuntimeError('no GNOME test session: start one with scripts/gnome/session.sh')


def use_session():
    variables = session_environment()
    os.environ.update(variables)
    return variables


def pump(seconds):
    """Runs the main loop (signal delivery) for that long."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.0005)


def pump_until(predicate, timeout_s):
    context = GLib.MainContext.default()
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        if predicate():
            return True
        if not context.iteration(False):
            time.sleep(0.0005)
    return predicate()


class ShellClient:
    """A connection of its own to the session bus that calls the extension; claim_name makes it the program's
    (it then owns org.tappadoo.Tappadoo). Reports that reach this connection land in .pressed as
    (button, x, y, time_us, received_us)."""

    def __init__(self, claim_name=True):
        self.bus = dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])
        if claim_name:
            reply = self.bus.request_name(PROGRAM_NAME, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
            if reply not in (dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER, dbus.bus.REQUEST_NAME_REPLY_ALREADY_OWNER):
                raise RuntimeError(f'{PROGRAM_NAME} is taken')
        self.shell = dbus.Interface(self.bus.get_object(SHELL_NAME, OBJECT_PATH, introspect=False), INTERFACE)
        self.pressed = []
        self._match = self.bus.add_signal_receiver(self._on_pressed, 'Pressed', INTERFACE, None, OBJECT_PATH)

    def _on_pressed(self, button, x, y, time_us):
        self.pressed.append((int(button), int(x), int(y), int(time_us), monotonic_us()))

    @property
    def unique_name(self):
        return self.bus.get_unique_name()

    def close(self):
        self._match.remove()
        self.bus.close()


def dbus_error_name(call, *args):
    """The D-Bus error name a call ends with, or None when it succeeds."""
    try:
        call(*args)
        return None
    except dbus.DBusException as error:
        return error.get_dbus_name()


class Observer:
    """The Wayland-native observer window as a child process; its lines are parsed into dicts."""

    def __init__(self, *arguments):
        env = dict(os.environ, QT_QPA_PLATFORM='wayland')
        self.process = subprocess.Popen([os.environ['TAPPADOO_WAYLAND_OBSERVER'], *arguments], env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self._lines = queue.Queue()
        self.events = []
        threading.Thread(target=self._read, daemon=True).start()
        self.size = None
        line = self._next(20)
        if not line or line['kind'] != 'ready':
            self.stop()
            raise RuntimeError(f'the observer window did not show: {line}')
        self.size = (line['width'], line['height'])

    def _read(self):
        for text in self.process.stdout:
            words = text.split()
            if not words:
                continue
            event = {'kind': words[0]}
            for word in words[1:]:
                name, _, value = word.partition('=')
                event[name] = float(value) if '.' in value else int(value)
            self._lines.put(event)

    def _next(self, timeout_s):
        try:
            return self._lines.get(timeout=timeout_s)
        except queue.Empty:
            return None

    def collect(self, timeout_s=0.0):
        """Moves what the window printed so far into .events (waiting up to timeout_s for a first line)."""
        line = self._next(timeout_s)
        while line is not None:
            self.events.append(line)
            line = self._next(0)
        return self.events

    def wait_for(self, predicate, timeout_s):
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            self.collect(0.05)
            found = [e for e in self.events if predicate(e)]
            if found:
                return found
        return []

    def presses(self):
        return [e for e in self.collect() if e['kind'] == 'press']

    def releases(self):
        return [e for e in self.collect() if e['kind'] == 'release']

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def settle_observer(observer, remote, spot=(640, 400)):
    """Clicks until the window reports a press: right after a window shows, the shell may still take one."""
    for _ in range(10):
        before = len(observer.presses())
        remote.click(spot[0], spot[1], 1, hold_s=0.03)
        if observer.wait_for(lambda e: e['kind'] == 'release', 2) and len(observer.presses()) > before:
            observer.events.clear()
            return True
    return False


def shell_wakeups():
    """How often gnome-shell's main thread has been switched out so far (voluntary and forced)."""
    pid = os.environ['GNOME_SHELL_PID']
    total = 0
    with open(f'/proc/{pid}/task/{pid}/status') as status:
        for line in status:
            if 'ctxt_switches' in line:
                total += int(line.split()[1])
    return total


def wakeups_per_second(seconds=1.0):
    before = shell_wakeups()
    started = time.monotonic()
    time.sleep(seconds)
    return (shell_wakeups() - before) / (time.monotonic() - started)


class ChildClient:
    """Another process that uses the extension, started as the program (the tappadoo-named interpreter) or as
    any other program; see client_child.py for the actions."""

    def __init__(self, action, as_program=True, interpreter=None):
        if interpreter is None:
            interpreter = os.environ['TAPPADOO_GNOME_CLIENT'] if as_program else os.environ['TAPPADOO_SYSTEM_PYTHON']
        self.process = subprocess.Popen([interpreter, os.path.join(HERE, 'client_child.py'), action],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.answer = self.process.stdout.readline().strip()

    def tell(self, line):
        """Sends a line and returns the next one the child prints."""
        self.process.stdin.write(line + '\n')
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def kill(self):
        self.process.kill()
        self.process.wait()
        self._close()

    def finish(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(10)
        self._close()

    def _close(self):
        for stream in (self.process.stdin, self.process.stdout):
            if not stream.closed:
                stream.close()
