"""The base of the KDE end-to-end tests: the real tappadoo started in the CTest run's KWin session with the
end-to-end test agent preloaded, granted KWin's fake input by the package's own menu entry; the tests' own
mouse (fake_input_clicker) and, where a test wants it, the Wayland-native observer window full screen."""
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'gnome', 'e2e'))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'gnome'))
import kde_session as ks  # noqa: E402
from gnome_session import Observer  # noqa: E402
from program_in_gnome import Program, centre, control, idle, normalised_centre, write_clicks_file  # noqa: E402

KDE = {'XDG_CURRENT_DESKTOP': 'KDE'}


def settle(observer, clicker, spot):
    """Clicks until the window reports the press: right after a window shows, KWin may still take one."""
    for _ in range(10):
        clicker.click(*spot)
        if observer.wait_for(lambda e: e['kind'] == 'release' and (e['x'], e['y']) == spot, 2):
            observer.events.clear()
            return True
    return False


def start_observer(clicker):
    observer = Observer()
    if not settle(observer, clicker, (640, 100)):
        observer.stop()
        raise RuntimeError('the observer window gets no clicks')
    return observer


class ProgramInKde(unittest.TestCase):
    """Set with_observer False for a test class that shows the observer only where it wants one."""

    with_observer = True

    @classmethod
    def setUpClass(cls):
        ks.use_session()
        cls.entry = ks.PackagedEntry(os.environ['TAPPADOO_DESKTOP_ENTRY'], os.environ['TAPPADOO_PROGRAM'])
        cls.clicker = ks.Clicker()
        cls.observer = start_observer(cls.clicker) if cls.with_observer else None
        # The output's size: the full-screen observer's, else the session's default until the program says.
        cls.width, cls.height = cls.observer.size if cls.observer else (1280, 800)

    @classmethod
    def tearDownClass(cls):
        if cls.observer:
            cls.observer.stop()
        cls.clicker.stop()
        cls.entry.remove()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.program = None
        # Out of the way of the program's windows, which open centred.
        self.clicker.move(self.width - 1, self.height - 1)
        if self.observer:
            self.observer.collect()
            self.observer.events.clear()

    def tearDown(self):
        if self.program:
            self.program.stop()
            said = self.program.stderr()
            if said:
                print(f'\n[tappadoo stderr]\n{said}', file=sys.stderr)
        self.folder.cleanup()

    def start(self, *arguments):
        """The program with these arguments, once its main window shows idle."""
        self.program = Program(self.folder.name, *arguments, environment=KDE)
        ui = self.program.wait_for(idle, 20)
        self.assertIsNotNone(ui, 'the main window did not show: ' + self.program.stderr())
        if not self.observer:
            self.width, self.height = ui['primaryScreen'][2:]
        return ui

    def clicks_file(self, name, clicks, end_ms):
        """(button, x, y, ms) clicks on the observer's pixels, then the end marker."""
        return write_clicks_file(os.path.join(self.folder.name, name), clicks, end_ms, self.width, self.height)

    def click_control(self, name, ui=None):
        """Clicks one of the program's controls with the tests' own mouse. KWin keeps an active full-screen
        window (the observer, once clicked) above the program's keep-above windows, so the program's window is
        activated first, as a person would bring it up."""
        ui = ui or self.program.snapshot()
        c = control(ui, name)
        self.assertIsNotNone(c, name)
        ks.activate_windows_of(self.program.process.pid)
        self.clicker.click(*centre(c['rect']))

    def press_until(self, name, predicate):
        for _ in range(3):
            self.click_control(name)
            shown = self.program.wait_for(predicate, 4)
            if shown is not None:
                return shown
        self.fail(f'clicks on {name} did not lead on: ' + self.program.stderr())
