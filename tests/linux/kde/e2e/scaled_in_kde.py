"""The real tappadoo in a headless KWin Wayland session of its own at 200 % and 125 % (the CTest fixture
kde_scaled_session, a 1920x1080 output with the program's KWin effect), the scale set through KWin's output
configuration (kscreen-doctor) before the program starts and set back after: clicks on a Wayland-native window
are rows on KWin's logical pixels, clicks on the program's own progress window and Stop are not, and a file's
clicks are played onto those pixels through KWin's fake input.

The pixels of each part are measured, not assumed: KWin's logical output is the full-screen observer's surface;
XWayland's root (the program's windows, in the agent's snapshot) has the output's device pixels on KWin 5.27
and the logical ones where XWayland is not scaled. The tests' own mouse (fake_input_clicker) takes KWin's
logical pixels, so a point on the program's windows is divided by root pixels per logical pixel first.

Environment: as program_in_kde.py's, with TAPPADOO_KDE_SESSION_NAME naming the session."""
import json
import subprocess
import sys
import time
import unittest

import kde_program as kp
import kde_session as ks
from kde_program import KDE, Program, centre, control, idle
from program_in_gnome import recording  # on the path kde_program sets

TYPES = {1: 'LeftClick ', 3: 'RightClick'}


def set_scale(scale):
    """Every output of the session at that scale, through KWin's output configuration."""
    listed = subprocess.run(['kscreen-doctor', '-j'], check=True, capture_output=True, text=True, timeout=30)
    outputs = [o['name'] for o in json.loads(listed.stdout)['outputs'] if o.get('enabled')]
    if not outputs:
        raise RuntimeError('KWin lists no enabled output: ' + listed.stdout)
    subprocess.run(['kscreen-doctor'] + [f'output.{name}.scale.{scale}' for name in outputs], check=True,
                   capture_output=True, timeout=30)
    time.sleep(1)  # XWayland and the windows follow the new output


class ScaledKde(kp.ProgramInKde):
    """The tests at one scale, which each subclass names."""

    scale = None

    @classmethod
    def setUpClass(cls):
        ks.use_session()
        set_scale(cls.scale)
        try:
            super().setUpClass()
        except BaseException:
            set_scale(1)
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            super().tearDownClass()
        finally:
            set_scale(1)

    def logical(self, x, y, ui):
        """XWayland's root pixels (the program's windows) to KWin's logical ones, which the clicker takes."""
        root = ui['primaryScreen'][2:]
        return round(x * self.width / root[0]), round(y * self.height / root[1])

    def click_control(self, name, ui=None, button=1, at=centre):
        ui = ui or self.program.snapshot()
        c = control(ui, name)
        self.assertIsNotNone(c, name)
        ks.activate_windows_of(self.program.process.pid)
        self.clicker.click(*self.logical(*at(c['rect']), ui), button)

    def test_clicks_are_rows_on_kwins_logical_pixels_but_not_those_on_its_own_windows(self):
        self.program = Program(self.folder.name, environment=KDE)
        self.assertIsNotNone(self.program.wait_for(idle, 20), 'the main window did not show')
        ui = self.press_until('IDC_RECORD', recording)
        root = ui['primaryScreen'][2:]
        w, h = self.width, self.height
        self.assertEqual((w * self.scale, h * self.scale), (1920, 1080), "the observer fills KWin's logical output")
        clicks = [(1, 40, 300), (3, w - 20, h - 30), (1, w // 2, h // 5)]
        for button, x, y in clicks[:2]:
            self.clicker.click(x, y, button)
        # The progress window's label and its Stop button's left part: the program's own.
        self.click_control('IDC_LABEL', ui)
        self.click_control('IDC_STOP', ui, 3, lambda r: (r[0] + 3, r[1] + r[3] // 2))
        self.clicker.click(clicks[2][1], clicks[2][2], clicks[2][0])
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == w // 2, 5),
                        'the window under the clicks did not get them')
        time.sleep(0.3)
        ui = self.press_until('IDC_STOP', idle)
        rows = control(ui, 'IDC_EVENT_LIST')['rows']
        print(f'KWin logical {w}x{h}, XWayland root {root}', file=sys.stderr)
        self.assertEqual([(r[2], r[3], r[4]) for r in rows[:-1]],
                         [(TYPES[b], f'{x:5d}', f'{y:5d}') for b, x, y in clicks], rows)

    def test_plays_a_files_clicks_onto_kwins_logical_pixels(self):
        w, h = self.width, self.height
        clicks = [(1, w // 10, h // 4, 1000), (3, w - 40, h - 50, 1300), (1, w - 1, h - 1, 1600)]
        path = self.clicks_file('play.me', clicks, 2000)
        self.program = Program(self.folder.name, '/File', path, '/Interval', '1', environment=KDE)
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == w - 1, 15),
                        'the last click did not reach the window: ' + self.program.stderr())
        got = [(e['button'], e['x'], e['y']) for e in self.observer.presses()]
        self.assertEqual(got, [c[:3] for c in clicks])


class At200PercentTest(ScaledKde):
    scale = 2


# Logical pixels that are not whole device pixels: 1536x864 on the 1920x1080 output.
class At125PercentTest(ScaledKde):
    scale = 1.25


del ScaledKde  # only its subclasses run


if __name__ == '__main__':
    unittest.main(verbosity=2)
