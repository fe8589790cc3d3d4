"""The real tappadoo in a headless KWin Wayland session that has its KWin effect (the CTest fixture
kde_capture_session), granted KWin's fake input by the package's own menu entry (its Exec the program's full
path followed by `--open %f`): it plays a file's clicks onto a Wayland-native window's exact pixels at their
moments; Stop in the pause of a repeated playback plays nothing more; closed, terminated or killed while
playing it ends at once, plays nothing more and leaves no button down; without the grant it starts with the
fake-input notice once and plays through XWayland's XTEST. The program's windows are on XWayland; what it
shows is read through the end-to-end test agent preloaded into it, as in the GNOME and X11 end-to-end tests.
The tests' own clicks go through KWin's fake input from fake_input_clicker, independent of the program.

Environment: TAPPADOO_KDE_SESSION_NAME, TAPPADOO_PROGRAM, TAPPADOO_DESKTOP_ENTRY (the package's menu entry),
TAPPADOO_UI_AGENT, TAPPADOO_WAYLAND_OBSERVER, TAPPADOO_X11_OBSERVER, TAPPADOO_FAKE_INPUT_CLICKER, and the
session's (found as kde_session.py says)."""
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest
from unittest import mock

import kde_program as kp
import kde_session as ks
from kde_program import KDE, Program, control, idle
from program_in_gnome import LATE_MS  # on the path kde_program sets

# How soon a program told to end (its window closed, SIGTERM) must be gone; it took 0.2 s here.
END_S = 3
NOTICE = ("tappadoo: KWin does not let Tappadoo make clicks (the compositor does not offer "
          "org_kde_kwin_fake_input to this program (KWin offers it only to a program whose desktop entry names its "
          "path, {path}, in Exec with X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input)), so Tappadoo plays clicks "
          "only on X11 windows.")


class ProgramPlaysInKdeTest(kp.ProgramInKde):
    def test_plays_each_click_on_its_pixel_at_its_moment(self):
        # Around the program's windows, which open centred; the first a second after the start, when they have
        # been mapped.
        clicks = [(1, 100, 200, 1000), (3, 1100, 650, 1400), (1, 300, 700, 1800), (3, 0, 0, 2100),
                  (1, self.width - 1, self.height - 1, 2300)]
        path = self.clicks_file('play.me', clicks, 2600)
        # Played once at start; the main window is idle again once the end marker has passed.
        self.program = Program(self.folder.name, '/File', path, '/Interval', '1', environment=KDE)
        last = clicks[-1]
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == last[1], 15),
                        'the last click did not reach the window: ' + self.program.stderr())
        self.assertIsNotNone(self.program.wait_for(idle, 10))
        got = [(e['button'], e['x'], e['y'], e['monotonic_us']) for e in self.observer.presses()]
        self.assertEqual([g[:3] for g in got], [c[:3] for c in clicks])
        releases = [(e['button'], e['x'], e['y']) for e in self.observer.releases()]
        self.assertEqual(releases, [c[:3] for c in clicks], 'every press is released on its pixel')
        offsets = [g[3] / 1000 - c[3] for g, c in zip(got, clicks)]
        lateness = [o - min(offsets) for o in offsets]
        print('played presses later than the least late one (ms): ' + ', '.join(f'{l:.2f}' for l in lateness),
              file=sys.stderr)
        for late in lateness:
            self.assertLessEqual(late, LATE_MS)
        self.assertNotIn('tappadoo:', self.program.stderr(), 'with the grant the program says nothing')

    def test_repeat_then_stop_in_the_pause_plays_nothing_more(self):
        path = self.clicks_file('repeat.me', [(1, 200, 600, 200)], 400)
        # Loaded and played once at start; then Repeat and Play.
        self.program = Program(self.folder.name, '/File', path, '/Interval', '1', environment=KDE)
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 200, 15),
                        'the click at start did not reach the window: ' + self.program.stderr())
        self.assertIsNotNone(self.program.wait_for(idle, 10))
        # A pause of one second, typed into the field (an X11 window on XWayland) with xdotool.
        self.press_until('IDC_INTERVAL', lambda u: control(u, 'IDC_INTERVAL').get('focus'))
        subprocess.run(['xdotool', 'type', '1'], check=True)
        self.assertIsNotNone(self.program.wait_for(lambda u: control(u, 'IDC_INTERVAL')['text'] == '1', 5))
        self.press_until('IDC_REPEAT', lambda u: control(u, 'IDC_REPEAT').get('checked'))
        self.observer.events.clear()
        self.click_control('IDC_PLAY')
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 200, 10),
                        'the first pass did not play')
        self.assertIsNotNone(
            self.program.wait_for(lambda u: 'Interval' in (control(u, 'IDC_MESSAGE') or {}).get('text', ''), 5),
            'no pause after the first pass')
        self.press_until('IDC_STOP', idle)
        stopped_us = ks.monotonic_us()
        time.sleep(1.5)  # beyond the next pass's click
        late = [e for e in self.observer.presses() if e['monotonic_us'] > stopped_us and e['x'] == 200]
        self.assertEqual(late, [], 'a click was played after Stop')
        self.assertEqual(len([e for e in self.observer.presses() if e['x'] == 200]), 1)

    def test_ended_while_playing_it_is_gone_at_once_and_plays_nothing_more(self):
        # Without a tray host the main window stays up while playing: KWin's close is a person's way to end it.
        ends = {
            'window closed': lambda p: ks.close_windows_of(p.process.pid, 'Tappadoo'),
            'SIGTERM': lambda p: p.process.send_signal(signal.SIGTERM),
            'SIGKILL': lambda p: p.process.send_signal(signal.SIGKILL),
        }
        clicks = [(1, 150 + 100 * i, 150, 400 + 300 * i) for i in range(8)]
        path = self.clicks_file('long.me', clicks, 4000)
        for how, end in ends.items():
            with self.subTest(how):
                self.observer.collect()
                self.observer.events.clear()
                self.program = Program(self.folder.name, '/File', path, '/Interval', '1', environment=KDE)
                self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 250, 15),
                                'the second click did not reach the window: ' + self.program.stderr())
                asked_us = ks.monotonic_us()
                end(self.program)
                # KWin's close has been sent once its script has run: from here on nothing may be played.
                ended_us = ks.monotonic_us()
                try:
                    self.program.process.wait(END_S)
                except subprocess.TimeoutExpired:
                    self.fail(f'still running {END_S} s after: {how}')
                gone_ms = (ks.monotonic_us() - asked_us) / 1000
                print(f'{how}: gone {gone_ms:.0f} ms after it was asked', file=sys.stderr)
                if how == 'window closed':
                    self.assertEqual(self.program.process.returncode, 0, self.program.stderr())
                time.sleep(1.2)  # beyond the next clicks' moments
                presses, releases = self.observer.presses(), self.observer.releases()
                self.assertLess(len(presses), len(clicks), 'the pass went on after the program ended')
                self.assertTrue(all(e['monotonic_us'] < ended_us + 50_000 for e in presses),
                                'a press reached the window after the program was told to end')
                self.assertEqual([(e['x'], e['y']) for e in releases], [(e['x'], e['y']) for e in presses],
                                 'a button was left down')
                # The pointer works as before for the next program.
                self.clicker.click(self.width - 50, self.height - 50, 3)
                self.assertTrue(self.observer.wait_for(
                    lambda e: e['kind'] == 'release' and e['button'] == 3 and e['x'] == self.width - 50, 5),
                    'the pointer does not work normally after the program ended')
                self.assertNotIn('tappadoo:', self.program.stderr())

    def test_without_the_grant_it_says_the_notice_once_and_plays_through_xtest(self):
        # A copy of the program is another executable, which no desktop entry names.
        copy = os.path.join(self.folder.name, 'bin', 'tappadoo')
        os.makedirs(os.path.dirname(copy))
        shutil.copy2(os.environ['TAPPADOO_PROGRAM'], copy)
        copy = os.path.realpath(copy)
        # XTEST's clicks reach only XWayland, whose own record of the input it processes is the witness.
        x11_observer = ks.X11Observer()
        try:
            path = self.clicks_file('x11.me', [(1, 120, 220, 1000), (3, 1150, 700, 1300)], 1500)
            with mock.patch.dict(os.environ, TAPPADOO_PROGRAM=copy):
                self.program = Program(self.folder.name, '/File', path, '/Interval', '1', environment=KDE)
            self.assertTrue(x11_observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == '1150', 15),
                            'the clicks did not reach XWayland: ' + self.program.stderr())
            self.assertEqual(x11_observer.presses(), [(1, 120, 220), (3, 1150, 700)])
            self.assertIsNotNone(self.program.wait_for(idle, 10), 'the program did not come back idle')
        finally:
            x11_observer.stop()
        said = self.program.stderr()
        self.assertIn(NOTICE.format(path=copy), said)
        self.assertEqual(said.count('tappadoo:'), 1, said)
        self.assertEqual(self.observer.presses(), [], 'fake input was used without the grant')


if __name__ == '__main__':
    unittest.main(verbosity=2)
