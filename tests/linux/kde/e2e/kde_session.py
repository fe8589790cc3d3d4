"""What the KDE end-to-end tests share: the CTest run's KWin session (scripts/kde/session.sh), the tests' own
mouse through KWin's fake input (fake_input_clicker), desktop entries that grant fake input, and one-off KWin
scripts run through KWin's scripting service."""
import os
import queue
import subprocess
import tempfile
import threading
import time

# A running KWin looks at its service cache again at most every 1.5 s (scripts/kde/session.sh grant waits
# the same).
SERVICE_CACHE_WAIT_S = 1.6


def session_folder():
    """The calling CTest run's session named TAPPADOO_KDE_SESSION_NAME (none: the unnamed one), or the one
    TAPPADOO_KDE_SESSION_DIR names (runs by hand)."""
    named = os.environ.get('TAPPADOO_KDE_SESSION_DIR')
    if named:
        return named
    name = os.environ.get('TAPPADOO_KDE_SESSION_NAME')
    return os.path.join(os.environ.get('TMPDIR') or '/tmp', 'tappadoo-kde-sessions',
                        f'ctest-{os.getppid()}' + (f'-{name}' if name else ''))


def use_session():
    """Puts the session's variables into this process's environment; returns them."""
    folder = session_folder()
    try:
        with open(os.path.join(folder, 'env')) as env:
            lines = env.read().splitlines()
    except OSError as error:
        raise RuntimeError(f'no KDE test session in {folder} (is the kde_session fixture set up?)') from error
    variables = {}
    for line in lines:
        if line.startswith('export '):
            name, _, value = line.removeprefix('export ').partition('=')
            variables[name] = value
        elif line.startswith('unset '):
            os.environ.pop(line.split()[1], None)
    os.environ.update(variables)
    return variables


def applications_folder():
    return os.path.join(os.environ['XDG_DATA_HOME'], 'applications')


def rebuild_service_cache():
    """KWin finds desktop entries through KDE's service cache; waits until a running KWin has read it again."""
    # The session names the builder of its KWin's cache (KWin 6 reads only kbuildsycoca6's).
    subprocess.run([os.environ.get('TAPPADOO_KBUILDSYCOCA', 'kbuildsycoca5')], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(SERVICE_CACHE_WAIT_S)


class PackagedEntry:
    """The package's menu entry, naming the given program where the package names the installed one, in the
    session's applications folder; in force once made (KWin then offers the program its fake input), gone
    after remove()."""

    PLACEHOLDER = '@TAPPADOO_INSTALLED_PROGRAM@'

    def __init__(self, template, program):
        with open(template, encoding='utf-8') as f:
            text = f.read()
        if self.PLACEHOLDER not in text:
            raise RuntimeError(f'{template} does not name the program as {self.PLACEHOLDER}')
        self.path = os.path.join(applications_folder(), 'tappadoo.desktop')
        with open(self.path, 'w', encoding='utf-8') as entry:
            entry.write(text.replace(self.PLACEHOLDER, os.path.realpath(program)))
        rebuild_service_cache()

    def remove(self):
        if os.path.exists(self.path):
            os.remove(self.path)
            rebuild_service_cache()


def monotonic_us():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000


class LineChild:
    """A test tool as a child process that prints one event a line, `KIND name=value ...`; the lines are
    parsed into dicts as they come."""

    def __init__(self, command, ready_timeout_s=20):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        line = self._next(ready_timeout_s)
        if line is None or line['kind'] != 'ready':
            self.process.kill()
            raise RuntimeError(f'{command[0]} did not get ready: {line} {self.process.stderr.read()}')

    def _read(self):
        for text in self.process.stdout:
            words = text.split()
            if words:
                self._lines.put({'kind': words[0], **dict(w.partition('=')[::2] for w in words[1:])})
        self._lines.put(None)

    def _next(self, timeout_s):
        try:
            return self._lines.get(timeout=timeout_s)
        except queue.Empty:
            return None

    def lines(self, timeout_s=0.0):
        """What the child printed since the last call (waiting up to timeout_s for a first line)."""
        got = []
        line = self._next(timeout_s)
        while line is not None:
            got.append(line)
            line = self._next(0)
        return got

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()


class Clicker(LineChild):
    """fake_input_clicker: the tests' own mouse through KWin's fake input, beside the program's."""

    BUTTONS = {1: 'left', 3: 'right'}

    def __init__(self):
        super().__init__([os.environ['TAPPADOO_FAKE_INPUT_CLICKER']])

    def _send(self, line, replies):
        """Sends a command; returns the event lines it printed once they have left for KWin."""
        self.process.stdin.write(line + '\n')
        self.process.stdin.flush()
        got = []
        for _ in range(replies):
            event = self._next(10)
            if event is None:
                raise RuntimeError(f'the clicker stopped answering after "{line}"')
            got.append(event)
        return got

    def move(self, x, y):
        return self._send(f'move {x} {y}', 1)

    def click(self, x, y, button=1, hold_ms=30):
        """Returns when the release has left; the press's monotonic_us as an int."""
        move, press, release = self._send(f'click {x} {y} {self.BUTTONS[button]} {hold_ms}', 3)
        return int(press['monotonic_us'])


class X11Observer(LineChild):
    """x11_observer: every button press and release XWayland processes, whoever made it (`press button=1 x=..
    y=..`)."""

    def __init__(self):
        super().__init__([os.environ['TAPPADOO_X11_OBSERVER']])
        self.events = []

    def wait_for(self, predicate, timeout_s):
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            self.events += self.lines(0.05)
            if any(predicate(e) for e in self.events):
                return True
        return False

    def presses(self):
        self.events += self.lines()
        return [(int(e['button']), int(e['x']), int(e['y'])) for e in self.events if e['kind'] == 'press']


def qdbus_program():
    """The session's qdbus (Qt 6's is named qdbus6)."""
    return os.environ.get('TAPPADOO_QDBUS', 'qdbus')


# KWin 6 names the scripting's windows windowList() and activeWindow; KWin 5 clientList() and activeClient.
WINDOWS_JS = 'var clients = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();'
ACTIVATE_JS = 'if ("activeWindow" in workspace) {{ workspace.activeWindow = {0}; }} else {{ workspace.activeClient = {0}; }}'


def run_kwin_script(source):
    """Loads a KWin script with that source, runs it and unloads it. What it prints goes to KWin's log."""
    with tempfile.NamedTemporaryFile('w', suffix='.js', delete=False) as script:
        script.write(source)
    name = 'tappadoo-test-' + os.path.basename(script.name)
    qdbus = [qdbus_program(), 'org.kde.KWin', '/Scripting']
    try:
        subprocess.run(qdbus + ['org.kde.kwin.Scripting.loadScript', script.name, name], check=True,
                       stdout=subprocess.DEVNULL)
        # Starts the scripts loaded but not yet running: this one.
        subprocess.run(qdbus + ['org.kde.kwin.Scripting.start'], check=True, stdout=subprocess.DEVNULL)
    finally:
        subprocess.run(qdbus + ['org.kde.kwin.Scripting.unloadScript', name], stdout=subprocess.DEVNULL)
        os.remove(script.name)


def close_windows_of(pid, caption):
    """Asks KWin to close the process's windows with that caption, as its close button would."""
    run_kwin_script(f'''
{WINDOWS_JS}
for (var i = 0; i < clients.length; ++i) {{
    if (clients[i].pid == {int(pid)} && clients[i].caption == {caption!r}) {{
        clients[i].closeWindow();
    }}
}}
''')


def activate_windows_of(pid):
    """Makes KWin activate the process's visible window (the last one found): an active full-screen window
    stays above another program's keep-above windows."""
    run_kwin_script(f'''
{WINDOWS_JS}
for (var i = 0; i < clients.length; ++i) {{
    if (clients[i].pid == {int(pid)} && !clients[i].minimized) {{
        {ACTIVATE_JS.format('clients[i]')}
    }}
}}
''')


def kwin_answer(path, interface, method, *arguments):
    """A call to KWin on the session bus; its answer as qdbus prints it."""
    return subprocess.run([qdbus_program(), 'org.kde.KWin', path, f'{interface}.{method}', *arguments], check=True,
                          capture_output=True, text=True).stdout.strip()


def effect_loaded(effect):
    return kwin_answer('/Effects', 'org.kde.kwin.Effects', 'isEffectLoaded', effect) == 'true'


class Stranger:
    """Another process's connection to the session bus that wants the program's clicks: it asks for the
    program's bus name, serves every path of it, and listens to every signal of the capture's interface. What
    arrives from the capture lands in .calls."""

    def __init__(self, bus_name, interface):
        import dbus  # the system Python's, as the GNOME tests use it
        import dbus.mainloop.glib
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        self._dbus = dbus
        self.bus = dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])
        self.interface = interface
        self.calls = []
        self.bus.add_message_filter(self._on_message)
        self.bus.add_match_string(f"type='signal',interface='{interface}'")
        self.owns_name = self.bus.request_name(bus_name, dbus.bus.NAME_FLAG_DO_NOT_QUEUE) in (
            dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER, dbus.bus.REQUEST_NAME_REPLY_ALREADY_OWNER)

    def _on_message(self, connection, message):
        if message.get_interface() == self.interface:
            self.calls.append((message.get_member(), message.get_args_list()))
        return self._dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED

    def listen(self, seconds):
        from gi.repository import GLib
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not context.iteration(False):
                time.sleep(0.001)

    def close(self):
        self.bus.close()
