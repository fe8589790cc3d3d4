"""The real tappadoo in a headless GNOME Wayland session of its own (TAPPADOO_GNOME_SESSION_NAME) at each
scale of TAPPADOO_GNOME_SCALES (comma-separated, such as 2,1.25), set through mutter's DisplayConfig before the
program starts and set back after: clicks through mutter's remote desktop on the desktop and a Wayland-native
window are rows on the shell's pixels, clicks on the progress window are not, and a file's clicks are played
onto those pixels. A scale the session's mutter does not offer fails the test. With
TAPPADOO_GNOME_XWAYLAND_UNSCALED=1 the session was started without XWayland's native scaling, and XWayland's
root must have the shell's pixels.

The pixels of each part are feature-tested, not assumed from a version: the shell's stage (its primary
monitor, from the extension through the program's screen) is the monitor's pixels in mutter's physical layout
(GNOME 43) and the logical ones in its logical layout (scale-monitor-framebuffer); XWayland's root window
(the program's windows) has the stage's pixels or, scaling natively, a multiple of them; the remote desktop's
absolute motion is in the screen-cast stream's pixels, the monitor's; a Wayland window's surface is logical.

Environment: as program_in_gnome.py's."""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import dbus  # noqa: E402
import gnome_session as gs  # noqa: E402
from program_in_gnome import Program, centre, control, idle, recording, write_clicks_file  # noqa: E402

LAYOUT_LOGICAL = 1


class DisplayConfig:
    def __init__(self):
        bus = dbus.SessionBus()
        name = 'org.gnome.Mutter.DisplayConfig'
        self._config = dbus.Interface(bus.get_object(name, '/org/gnome/Mutter/DisplayConfig'), name)

    def state(self):
        serial, monitors, logical, properties = self._config.GetCurrentState()
        connector = monitors[0][0][0]
        mode = next(m for m in monitors[0][1] if m[6].get('is-current'))
        return serial, connector, mode, logical, int(properties.get('layout-mode', 2))

    def apply_scale(self, scale):
        serial, connector, mode, _, _ = self.state()
        # mutter offers the scales that give whole logical pixels, such as 1.25 for 1920x1080.
        offered = [float(s) for s in mode[5]] + [1.0]
        nearest = min(offered, key=lambda s: abs(s - scale))
        if abs(nearest - scale) > 0.01:
            raise RuntimeError(f'mutter offers no {scale} for {mode[0]}: {list(mode[5])}')
        self._config.ApplyMonitorsConfig(
            dbus.UInt32(serial), dbus.UInt32(1),
            [(dbus.Int32(0), dbus.Int32(0), dbus.Double(nearest), dbus.UInt32(0), True,
              [(connector, mode[0], dbus.Dictionary({}, signature='sv'))])],
            dbus.Dictionary({}, signature='sv'))
        time.sleep(1)  # XWayland and the windows follow the new monitor


class ScaledGnome(unittest.TestCase):
    """The tests at one scale, which each subclass names."""

    scale = None

    @classmethod
    def setUpClass(cls):
        gs.use_session()
        cls.config = DisplayConfig()
        cls.config.apply_scale(cls.scale)
        try:
            _, _, mode, _, layout = cls.config.state()
            cls.monitor = (int(mode[1]), int(mode[2]))  # the stream's pixels
            logical = (round(cls.monitor[0] / cls.scale), round(cls.monitor[1] / cls.scale))
            cls.stage = logical if layout == LAYOUT_LOGICAL else cls.monitor
            cls.remote = gs.RemoteInput()
            cls.observer = gs.Observer()
            # The observer fills the monitor: its surface pixels are the logical ones.
            cls.surface = cls.observer.size
            if not gs.settle_observer(cls.observer, cls.remote, (cls.monitor[0] // 2, cls.monitor[1] // 3)):
                raise RuntimeError('the observer window gets no clicks')
            cls.allow_the_program()
        except BaseException:
            cls.config.apply_scale(1.0)
            raise

    @classmethod
    def allow_the_program(cls):
        """The user allows the program once for the session, at its first Record, in the shell's question
        (unless this session was asked already)."""
        with tempfile.TemporaryDirectory() as folder:
            program = Program(folder)
            try:
                if program.wait_for(idle, 20) is None:
                    raise RuntimeError('the main window did not show: ' + program.stderr())
                path = os.path.realpath(program.path)
                for _ in range(3):
                    ui = program.snapshot()
                    cls.remote.click(*cls.stream_of_root(*centre(control(ui, 'IDC_RECORD')['rect']), ui), 1,
                                     hold_s=0.03)
                    if gs.access_dialog(path, 4) is not None:
                        gs.answer_access_dialog(cls.remote, path, 'Allow', cls.stream)
                    if program.wait_for(recording, 4) is not None:
                        break
                else:
                    raise RuntimeError('the program was not allowed to record: ' + program.stderr())
                ui = program.snapshot()
                cls.remote.click(*cls.stream_of_root(*centre(control(ui, 'IDC_STOP')['rect']), ui), 1, hold_s=0.03)
                program.wait_for(idle, 4)
            finally:
                program.stop()

    @classmethod
    def tearDownClass(cls):
        cls.observer.stop()
        cls.remote.stop()
        cls.config.apply_scale(1.0)

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.program = None
        self.remote.move(self.monitor[0] - 1, self.monitor[1] - 1)
        self.observer.collect()
        self.observer.events.clear()

    def tearDown(self):
        if self.program:
            self.program.stop()
        self.folder.cleanup()

    # Stage pixels to the stream's, which the remote desktop takes.
    @classmethod
    def stream(cls, x, y):
        return x * cls.monitor[0] / cls.stage[0], y * cls.monitor[1] / cls.stage[1]

    # XWayland's root pixels (the program's windows) to the stream's.
    @classmethod
    def stream_of_root(cls, x, y, ui):
        root = ui['primaryScreen'][2:]
        return x * cls.monitor[0] / root[0], y * cls.monitor[1] / root[1]

    def press_until(self, name, predicate):
        for _ in range(3):
            ui = self.program.snapshot()
            self.remote.click(*self.stream_of_root(*centre(control(ui, name)['rect']), ui), 1, hold_s=0.03)
            shown = self.program.wait_for(predicate, 4)
            if shown is not None:
                return shown
        self.fail(f'clicks on {name} did not lead on: ' + self.program.stderr())

    def test_clicks_are_rows_on_the_shells_pixels_but_not_those_on_its_own_windows(self):
        self.program = Program(self.folder.name)
        self.assertIsNotNone(self.program.wait_for(idle, 20), 'the main window did not show')
        ui = self.press_until('IDC_RECORD', recording)
        w, h = self.stage
        clicks = [(1, 10, 10), (3, w - 20, h - 30), (1, w // 2, h // 5)]
        for button, x, y in clicks[:2]:
            self.remote.click(*self.stream(x, y), button, hold_s=0.05)
        # The progress window's label and its Stop button's left part: the program's own.
        label = control(ui, 'IDC_LABEL')['rect']
        stop = control(ui, 'IDC_STOP')['rect']
        self.remote.click(*self.stream_of_root(*centre(label), ui), 1, hold_s=0.05)
        self.remote.click(*self.stream_of_root(stop[0] + 3, stop[1] + stop[3] // 2, ui), 3, hold_s=0.05)
        self.remote.click(*self.stream(clicks[2][1], clicks[2][2]), clicks[2][0], hold_s=0.05)
        time.sleep(0.3)
        ui = self.press_until('IDC_STOP', idle)
        rows = control(ui, 'IDC_EVENT_LIST')['rows']
        types = {1: 'LeftClick ', 3: 'RightClick'}
        print(f'{self.scale * 100:g} %: stage {self.stage}, monitor {self.monitor}, '
              f'XWayland root {ui["primaryScreen"][2:]}, surface {self.surface}', file=sys.stderr)
        if os.environ.get('TAPPADOO_GNOME_XWAYLAND_UNSCALED') == '1':
            self.assertEqual(tuple(ui['primaryScreen'][2:]), self.stage, "XWayland's root has the shell's pixels")
        self.assertEqual([(r[2], r[3], r[4]) for r in rows[:-1]],
                         [(types[b], f'{x:5d}', f'{y:5d}') for b, x, y in clicks], rows)

    def test_a_program_the_user_was_not_asked_about_lists_a_files_clicks_on_the_shells_pixels(self):
        # A copy of the program elsewhere: the shell keeps even its monitors from it until the user answers.
        copy = os.path.join(self.folder.name, 'tappadoo')
        shutil.copy2(os.environ['TAPPADOO_PROGRAM'], copy)
        w, h = self.stage
        path = write_clicks_file(os.path.join(self.folder.name, 'list.me'), [(1, w // 4, h // 3, 100)], 200, w, h)
        self.program = Program(self.folder.name, '--open', path, path=copy)
        ui = self.program.wait_for(lambda u: idle(u) and len(control(u, 'IDC_EVENT_LIST')['rows']) == 2, 20)
        self.assertIsNotNone(ui, 'the file was not listed: ' + self.program.stderr())
        row = control(ui, 'IDC_EVENT_LIST')['rows'][0]
        self.assertEqual((row[3], row[4]), (f'{w // 4:5d}', f'{h // 3:5d}'), row)

    def test_plays_a_files_clicks_onto_the_shells_pixels(self):
        w, h = self.stage
        clicks = [(1, w // 10, h // 4, 1000), (3, w - 40, h - 50, 1300)]
        path = write_clicks_file(os.path.join(self.folder.name, 'play.me'), clicks, 1600, w, h)
        self.program = Program(self.folder.name, '/File', path, '/Interval', '1')
        per_stage = self.surface[0] / w, self.surface[1] / h
        last_x = (w - 40) * per_stage[0]
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == last_x, 15),
                        'the last click did not reach the window: ' + self.program.stderr())
        got = [(e['button'], e['x'], e['y']) for e in self.observer.presses()]
        self.assertEqual(got, [(b, x * per_stage[0], y * per_stage[1]) for b, x, y, _ in clicks])


for listed in os.environ.get('TAPPADOO_GNOME_SCALES', '2').split(','):
    name = f'At{float(listed) * 100:g}PercentTest'
    globals()[name] = type(name, (ScaledGnome,), {'scale': float(listed)})
del ScaledGnome  # only its subclasses run


if __name__ == '__main__':
    unittest.main(verbosity=2)
