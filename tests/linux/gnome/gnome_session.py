"""What the GNOME tests share: the CTest run's session (scripts/gnome/session.sh), a client of the extension,
the observer window, the independent input, child clients and gnome-shell's wake-ups."""
import json
import os
import shutil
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


def session_environment_of(folder):
    """The variables of the session in `folder` (its env file)."""
    with open(os.path.join(folder, 'env')) as env:
        return dict(line.removeprefix('export ').partition('=')[::2] for line in env.read().splitlines() if line)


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
            return session_environment_of(folder)
        except OSError:
            continue
    raise RuntimeError('no GNOME test session: start one with scripts/gnome/session.sh')


def use_session():
    variables = session_environment()
    os.environ.update(variables)
    return variables


def extension_call(method):
    """DisableExtension or EnableExtension of the shell's extension list for the program's extension, as a
    screen lock and unlock do."""
    subprocess.run(['gdbus', 'call', '--session', '--dest', SHELL_NAME, '--object-path', '/org/gnome/Shell',
                    '--method', f'org.gnome.Shell.Extensions.{method}', UUID], check=True,
                   stdout=subprocess.DEVNULL)


def shell_eval(code):
    """What `code` evaluates to inside gnome-shell (the session's test extension turns on the shell's unsafe
    mode, in which its Eval method works), parsed from JSON."""
    bus = dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])
    try:
        shell = dbus.Interface(bus.get_object(SHELL_NAME, '/org/gnome/Shell', introspect=False), 'org.gnome.Shell')
        ok, result = shell.Eval(code, timeout=10)
    finally:
        bus.close()
    if not ok:
        raise RuntimeError(f'gnome-shell could not evaluate it: {result}')
    return json.loads(result) if result else None


# The shell's modal dialogs now shown: the texts of their labels and their buttons' rectangles on the stage.
_DIALOGS = """(() => {
    const texts = actor => [
        ...(actor.constructor.name.includes('Label') && actor.text ? [actor.text] : []),
        ...actor.get_children().flatMap(texts)];
    return Main.layoutManager.modalDialogGroup.get_children()
        .filter(dialog => dialog.visible && dialog.buttonLayout)
        .map(dialog => ({
            texts: texts(dialog.contentLayout),
            buttons: dialog.buttonLayout.get_children().filter(b => b.mapped).map(b => {
                const [x, y] = b.get_transformed_position();
                const [width, height] = b.get_transformed_size();
                return {label: b.label, x, y, width, height};
            }),
        }));
})()"""


def shell_dialogs():
    return shell_eval(_DIALOGS)


def access_dialog(path, timeout_s=5.0):
    """The shell's question about the program at `path` once it shows with both buttons, or None."""
    end = time.monotonic() + timeout_s
    while True:
        for dialog in shell_dialogs():
            # Laid out: while the shell still places a dialog its buttons have no position yet.
            placed = all(isinstance(b[k], (int, float)) for b in dialog['buttons'] for k in ('x', 'y', 'width'))
            if any(path in text for text in dialog['texts']) and len(dialog['buttons']) == 2 and placed:
                return dialog
        if time.monotonic() > end:
            return None
        time.sleep(0.05)


def answer_access_dialog(remote, path, label, to_stream=None):
    """Clicks Allow or Deny in the shell's question about `path` through mutter's remote-desktop input, as
    the user would. `to_stream` maps the shell's stage pixels to the remote desktop's where they differ (a
    scaled monitor). Returns the dialog as it was shown."""
    dialog = access_dialog(path)
    if dialog is None:
        raise RuntimeError(f'the shell shows no question about {path}: {shell_dialogs()}')
    button = next(b for b in dialog['buttons'] if b['label'] == label)
    x, y = button['x'] + button['width'] / 2, button['y'] + button['height'] / 2
    if to_stream is not None:
        x, y = to_stream(x, y)
    remote.click(int(x), int(y), 1, hold_s=0.05)
    if not pump_until(lambda: access_dialog(path, 0) is None, 5):
        raise RuntimeError(f'the question about {path} stays after {label}')
    return dialog


def deny_open_access_dialogs(remote):
    """Answers Deny to every question of the extension still open (a test that failed while it was shown),
    so that the next test finds the desktop free. Returns the paths it was asked about."""
    denied = []
    for dialog in shell_dialogs():
        for text in dialog['texts']:
            words = text.split(' asks to see every')
            if len(words) == 2:
                answer_access_dialog(remote, words[0], 'Deny')
                denied.append(words[0])
    return denied


def indicator_shown():
    """Whether the program's indicator is in the top bar (which a full-screen window hides with it)."""
    return shell_eval("(() => { const i = Main.panel.statusArea['tappadoo']; return !!i && i.visible; })()")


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

    def request_access(self, remote=None, answer='Allow'):
        """The user's answer for this process's program; when the shell asks, `answer` is clicked in its
        dialog through `remote`. True when allowed."""
        replies = []
        self.shell.RequestAccess(reply_handler=replies.append,
                                 error_handler=lambda error: replies.append(error), timeout=120)
        if not pump_until(lambda: replies, 0.5) and remote is not None:
            answer_access_dialog(remote, os.readlink('/proc/self/exe'), answer)
        if not pump_until(lambda: replies, 10):
            raise RuntimeError('RequestAccess got no answer')
        if isinstance(replies[0], Exception):
            raise replies[0]
        return bool(replies[0])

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

    def __init__(self, action, as_program=True, interpreter=None, script='client_child.py'):
        if interpreter is None:
            interpreter = os.environ['TAPPADOO_GNOME_CLIENT'] if as_program else os.environ['TAPPADOO_SYSTEM_PYTHON']
        self.process = subprocess.Popen([interpreter, os.path.join(HERE, script), *([action] if action else [])],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.answer = self.process.stdout.readline().strip()

    def tell(self, line):
        """Sends a line and returns the next one the child prints."""
        self.send(line)
        return self.read()

    def send(self, line):
        self.process.stdin.write(line + '\n')
        self.process.stdin.flush()

    def read(self):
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


class Stranger(ChildClient):
    """stranger_child.py in a copy of the interpreter named tappadoo at a path of its own, which the user has
    not been asked about: a program of the same user that looks like Tappadoo by name."""

    def __init__(self, folder):
        """Strangers in one folder are processes of one program."""
        self.path = os.path.join(folder, 'tappadoo')
        if not os.path.exists(self.path):
            shutil.copy2(os.environ['TAPPADOO_SYSTEM_PYTHON'], self.path)
        super().__init__(None, interpreter=self.path, script='stranger_child.py')

    def calls(self):
        return json.loads(self.tell('calls'))
