"""The real tappadoo in the headless GNOME Wayland session (the CTest fixture gnome_session): it takes the
extension's path; plays a file's clicks onto a Wayland-native window's exact pixels at their moments; records
clicks made through mutter's own remote-desktop input (not through the extension) as exact rows, leaves out
those on its own windows and saves them as the X11 path does; Stop in the pause of a repeated playback plays
nothing more; a caller that is not the program is refused; killed while playing or recording it leaves no
button down and the shell idle; with the extension disabled it starts with the notice. The program's windows
are on XWayland; what it shows is read through the end-to-end test agent preloaded into it, as in the X11
end-to-end tests.

Environment: TAPPADOO_PROGRAM, TAPPADOO_UI_AGENT, TAPPADOO_WAYLAND_OBSERVER, and the session's (found as the
extension's tests find it)."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import gnome_session as gs  # noqa: E402

# How late a played click may be. The program plays at start, so there is no click on Play to count from:
# each click's offset (its moment at the window minus its recorded moment) is compared with the smallest
# offset of the pass. The bound is for a plainly wrong timing (clicks bunched, a moment from the wrong origin,
# drift), not for the precision, which a benchmark measures: on this shared machine, with builds beside it,
# gnome-shell, the program and the window each wait for a core, and one click in a pass was seen 120 ms late.
LATE_MS = 200


def normalised_centre(pixel, extent):
    return (2 * pixel + 1) * 65536 // (2 * extent)


def event_file(events):
    """The .me bytes of (type, x, y, time_us) events: ASCII, CR LF."""
    return ''.join(f'{t},{x},{y},{time_us}\r\n' for t, x, y, time_us in events).encode('ascii')


def write_clicks_file(path, clicks, end_ms, width, height):
    """(button, x, y, ms) clicks on the centres of a width x height screen's pixels, then the end marker at
    end_ms, as the event file at `path`, which it returns."""
    events = [(0 if b == 1 else 1, normalised_centre(x, width), normalised_centre(y, height), ms * 10_000)
              for b, x, y, ms in clicks]
    with open(path, 'wb') as f:
        f.write(event_file(events + [(2, 0, 0, end_ms * 10_000)]))
    return path


class Program:
    """tappadoo with the test agent, in the GNOME session, its stderr in a file."""

    def __init__(self, folder, *arguments, environment=None, path=None):
        self.path = path or os.environ['TAPPADOO_PROGRAM']
        self.socket = os.path.join(folder, 'agent.sock')
        self.stderr_path = os.path.join(folder, 'stderr.txt')
        env = dict(os.environ,
                   LD_PRELOAD=os.environ['TAPPADOO_UI_AGENT'],
                   TAPPADOO_UI_AGENT_SOCKET=self.socket,
                   XDG_SESSION_TYPE='wayland',
                   XDG_CURRENT_DESKTOP='GNOME',
                   LC_ALL='C.UTF-8', LANG='C.UTF-8',
                   NO_AT_BRIDGE='1',
                   # The session has no desktop portal, which Qt 6.11's GNOME theme says on standard error (a
                   # GNOME desktop has one).
                   QT_LOGGING_RULES='qt.qpa.theme.gnome.warning=false')
        env.pop('QT_QPA_PLATFORM', None)
        env.update(environment or {})
        with open(self.stderr_path, 'wb') as stderr:
            self.process = subprocess.Popen([self.path, *arguments], env=env,
                                            stdout=subprocess.DEVNULL, stderr=stderr)

    def snapshot(self):
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.settimeout(2)
                s.connect(self.socket)
                data = b''
                while True:
                    chunk = s.recv(65536)
                    if not chunk:
                        break
                    data += chunk
            return json.loads(data)
        except (OSError, ValueError):
            return None

    def wait_for(self, predicate, timeout_s=10):
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            ui = self.snapshot()
            if ui is not None and predicate(ui):
                return ui
            time.sleep(0.05)
        return None

    def stderr(self):
        with open(self.stderr_path, 'rb') as f:
            return f.read().decode('utf-8', 'replace')

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def control(ui, name):
    for w in ui.get('windows', []):
        for c in w.get('controls', []):
            if c.get('objectName') == name:
                return c
    return None


def centre(rect):
    return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2


def idle(ui):
    record = control(ui, 'IDC_RECORD')
    return record is not None and record.get('enabled') and record.get('visible')


def message_boxes(ui):
    """The program's message boxes on the screen."""
    return [w for w in ui.get('windows', []) if w.get('visible') and 'messageBox' in w]


def notice_box(ui):
    """The session's notice, a warning box under the program's name; None when it is not shown."""
    boxes = [w for w in message_boxes(ui) if w.get('title') == 'Tappadoo']
    return boxes[0] if boxes else None


def recording(ui):
    stop = control(ui, 'IDC_STOP')
    return stop is not None and stop.get('visible') and not control(ui, 'IDC_RECORD').get('visible')


class ProgramInGnomeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        gs.use_session()
        cls.remote = gs.RemoteInput()
        cls.observer = gs.Observer()
        if not gs.settle_observer(cls.observer, cls.remote):
            raise RuntimeError('the observer window gets no clicks')
        cls.width, cls.height = cls.observer.size
        # The user allows the program once for the session, at its first Record, in the shell's question.
        with tempfile.TemporaryDirectory() as folder:
            program = Program(folder)
            try:
                ui = program.wait_for(idle, 20)
                if ui is None or not cls.record_after_the_answer(program, ui, 'Allow'):
                    raise RuntimeError('the program was not allowed to record: ' + program.stderr())
                cls.click_until(program, 'IDC_STOP', idle)
            finally:
                program.stop()

    @classmethod
    def click_until(cls, program, name, predicate, ui=None):
        """Clicks a control until the program shows `predicate`: right after a window shows, the shell may
        still take a click (as the note on mutter's remote desktop says)."""
        for _ in range(3):
            c = control(ui or program.snapshot(), name)
            if c is not None:
                x, y = centre(c['rect'])
                cls.remote.click(x, y, 1, hold_s=0.03)
                shown = program.wait_for(predicate, 4)
                if shown is not None:
                    return shown
            ui = None
        return None

    @classmethod
    def record_after_the_answer(cls, program, ui, answer):
        """Record; when the shell asks about the program, `answer` in its dialog. The snapshot once
        recording, or None."""
        path = os.path.realpath(program.path)
        for _ in range(3):
            cls.remote.click(*centre(control(ui, 'IDC_RECORD')['rect']), 1, hold_s=0.03)
            if gs.access_dialog(path, 4) is not None:
                gs.answer_access_dialog(cls.remote, path, answer)
            shown = program.wait_for(recording, 4)
            if shown is not None:
                return shown
            ui = program.snapshot()
        return None

    @classmethod
    def tearDownClass(cls):
        cls.observer.stop()
        cls.remote.stop()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.program = None
        # Out of the way of the program's windows, which open centred.
        self.remote.move(self.width - 1, self.height - 1)
        self.observer.collect()
        self.observer.events.clear()

    def tearDown(self):
        self.assertEqual(gs.deny_open_access_dialogs(self.remote), [], 'a question of the shell was left open')
        if self.program:
            self.program.stop()
            said = self.program.stderr()
            if said:
                print(f'\n[tappadoo stderr]\n{said}', file=sys.stderr)
        self.folder.cleanup()

    def start(self, *arguments):
        self.program = Program(self.folder.name, *arguments)
        ui = self.program.wait_for(idle, 20)
        self.assertIsNotNone(ui, 'the main window did not show: ' + self.program.stderr())
        return ui

    def click_control(self, name, ui):
        c = control(ui, name)
        self.assertIsNotNone(c, name)
        x, y = centre(c['rect'])
        self.remote.click(x, y, 1, hold_s=0.03)

    def press_until(self, name, predicate, ui=None):
        shown = self.click_until(self.program, name, predicate, ui)
        if shown is None:
            self.fail(f'clicks on {name} did not lead on: ' + self.program.stderr())
        return shown

    def ok_the_notice(self, ui, then):
        """Presses OK in the session's notice box until `then` holds; returns the snapshot where it does."""
        # As with the controls, the shell may take the first click on a window just shown; and the window
        # manager may still be placing the box: its button is looked up again for every try, once it stays put.
        for _ in range(3):
            rect = None
            for _ in range(20):
                box = notice_box(ui)
                if box is None:
                    break
                if box['messageBox']['buttons'][0]['rect'] == rect:
                    break
                rect = box['messageBox']['buttons'][0]['rect']
                time.sleep(0.1)
                ui = self.program.snapshot() or ui
            if rect is not None:
                self.remote.click(*centre(rect), 1, hold_s=0.03)
            shown = self.program.wait_for(then, 4)
            if shown is not None:
                return shown
            ui = self.program.snapshot() or ui
        self.fail('OK in the notice did not lead on: ' + self.program.stderr() + f'\nlast snapshot: {ui}')

    def start_copy(self):
        """The program copied to a path of its own, which the user has not been asked about yet."""
        copy = os.path.join(self.folder.name, 'tappadoo')
        shutil.copy2(os.environ['TAPPADOO_PROGRAM'], copy)
        self.program = Program(self.folder.name, path=copy)
        ui = self.program.wait_for(idle, 20)
        self.assertIsNotNone(ui, 'the main window did not show: ' + self.program.stderr())
        return copy, ui

    def test_first_record_of_a_program_waits_for_the_shells_question_and_deny_keeps_it_out(self):
        copy, ui = self.start_copy()
        dialog = None
        for _ in range(3):  # right after a window shows, the shell may still take a click
            self.click_control('IDC_RECORD', self.program.snapshot())
            dialog = gs.access_dialog(copy, 4)
            if dialog:
                break
        self.assertIsNotNone(dialog, 'the shell did not ask about ' + copy)
        self.assertTrue(any(copy in text for text in dialog['texts']), dialog)
        # Meanwhile the program says that it waits, on standard error and in its window.
        notice = self.program.wait_for(lambda u: 'waits for your answer' in
                                       (control(u, 'TAPPADOO_ACCESS_TEXT') or {}).get('text', ''), 5)
        self.assertIsNotNone(notice, 'no notice in the window')
        self.assertIn(f'GNOME Shell asks whether Tappadoo ({copy}) may record and make clicks', self.program.stderr())
        self.assertFalse(gs.indicator_shown(), 'the indicator shows before the answer')
        gs.answer_access_dialog(self.remote, copy, 'Deny')
        refused = self.program.wait_for(lambda u: 'was denied' in
                                        (control(u, 'TAPPADOO_ACCESS_TEXT') or {}).get('text', ''), 5)
        self.assertIsNotNone(refused, 'no refusal in the window')
        self.assertIn('was denied in GNOME Shell', self.program.stderr())
        self.assertFalse(recording(self.program.snapshot()))
        self.assertFalse(gs.indicator_shown())
        # Refused for the session: the shell does not ask again.
        self.assertIsNone(gs.access_dialog(copy, 1))

    def test_an_allowed_program_records_and_plays_with_the_indicator_in_the_top_bar(self):
        copy, ui = self.start_copy()
        self.assertIsNotNone(self.record_after_the_answer(self.program, ui, 'Allow'), self.program.stderr())
        self.assertTrue(gs.pump_until(gs.indicator_shown, 3), 'no indicator while recording')
        clicks = [(1, 220, 140), (3, 900, 520)]
        for button, x, y in clicks:
            self.remote.click(x, y, button, hold_s=0.05)
            time.sleep(0.6)
        self.stop_and_expect_rows(clicks, last_x=900)
        self.assertTrue(gs.pump_until(lambda: not gs.indicator_shown(), 3), 'the indicator stays after Stop')
        self.observer.events.clear()
        # The shell may take the first click on the window just shown again: Play until it plays (its progress
        # window shows, or the first click has come already).
        # A click on Play that the shell gave the window beneath reaches the observer: it is not played.
        first_played = lambda e: e['kind'] == 'press' and e['x'] == 220  # noqa: E731
        play_clicks = set()
        for _ in range(3):
            ui = self.program.snapshot()
            play_clicks.add(centre(control(ui, 'IDC_PLAY')['rect']))
            self.click_control('IDC_PLAY', ui)
            if self.program.wait_for(recording, 3) is not None or self.observer.wait_for(first_played, 0.5):
                break
        self.assertTrue(self.observer.wait_for(first_played, 10),
                        'the first click was not played: ' + self.program.stderr())
        self.assertTrue(gs.indicator_shown(), 'no indicator while playing')
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 900, 10))
        self.assertIsNotNone(self.program.wait_for(idle, 10))
        self.assertTrue(gs.pump_until(lambda: not gs.indicator_shown(), 3), 'the indicator stays after playing')
        played = [(e['button'], e['x'], e['y']) for e in self.observer.presses()
                  if not (e['button'] == 1 and (e['x'], e['y']) in play_clicks)]
        self.assertEqual(played, clicks)
        self.assertNotIn('waits', self.program.stderr(), 'asked again although allowed')

    def stop_and_expect_rows(self, clicks, last_x):
        """Once the last click (at x = last_x) has reached the window, Stop: the table holds exactly `clicks`
        (button, x, y) and the end marker."""
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == last_x, 5))
        time.sleep(0.1)
        ui = self.press_until('IDC_STOP', idle)
        rows = control(ui, 'IDC_EVENT_LIST')['rows']
        types = {1: 'LeftClick ', 3: 'RightClick'}
        self.assertEqual([(r[2], r[3], r[4]) for r in rows[:-1]],
                         [(types[b], f'{x:5d}', f'{y:5d}') for b, x, y in clicks], json.dumps(rows))
        self.assertEqual(len(rows), len(clicks) + 1, 'and the end marker')

    def test_plays_each_click_on_its_pixel_at_its_moment(self):
        # button, x, y, ms: the first a second after the start, when the program's windows have been mapped
        clicks = [(1, 100, 200, 1000), (3, 1100, 650, 1400), (1, 300, 700, 1800)]
        path = write_clicks_file(os.path.join(self.folder.name, 'play.me'), clicks, 2200, self.width, self.height)
        # Played once at start; the main window comes back once the end marker has passed.
        self.program = Program(self.folder.name, '/File', path, '/Interval', '1')
        presses = self.observer.wait_for(lambda e: e['kind'] == 'press' and e['x'] == 300, 15)
        self.assertTrue(presses, 'the last click did not reach the window: ' + self.program.stderr())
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
        self.assertNotIn('tappadoo:', self.program.stderr(), 'the extension path says nothing')

    def test_repeat_then_stop_in_the_pause_plays_nothing_more(self):
        path = write_clicks_file(os.path.join(self.folder.name, 'repeat.me'), [(1, 200, 600, 200)], 400,
                                 self.width, self.height)
        # Loaded and played once at start; then Repeat and Play.
        self.program = Program(self.folder.name, '/File', path, '/Interval', '1')
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 200, 15),
                        'the click at start did not reach the window: ' + self.program.stderr())
        ui = self.program.wait_for(idle, 10)
        self.assertIsNotNone(ui)
        # A pause of one second: typed into the field (an X11 window on XWayland) with xdotool.
        self.click_control('IDC_INTERVAL', ui)
        self.assertIsNotNone(self.program.wait_for(lambda u: control(u, 'IDC_INTERVAL').get('focus'), 5))
        subprocess.run(['xdotool', 'type', '1'], check=True)
        self.assertIsNotNone(self.program.wait_for(lambda u: control(u, 'IDC_INTERVAL')['text'] == '1', 5))
        ui = self.press_until('IDC_REPEAT', lambda u: control(u, 'IDC_REPEAT').get('checked'))
        self.observer.events.clear()
        self.click_control('IDC_PLAY', ui)
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 200, 10),
                        'the first pass did not play')
        ui = self.program.wait_for(lambda u: 'Interval' in (control(u, 'IDC_MESSAGE') or {}).get('text', ''), 5)
        self.assertIsNotNone(ui, 'no pause after the first pass')
        self.press_until('IDC_STOP', idle, ui)
        stopped_us = gs.monotonic_us()
        time.sleep(1.5)
        late = [e for e in self.observer.presses() if e['monotonic_us'] > stopped_us and e['x'] == 200]
        self.assertEqual(late, [], 'a click was played after Stop')
        self.assertEqual(len([e for e in self.observer.presses() if e['x'] == 200]), 1)

    def test_a_stranger_is_refused_while_the_program_records(self):
        self.press_until('IDC_RECORD', recording, self.start())
        stranger = gs.Stranger(self.folder.name)
        try:
            self.assertEqual(set(stranger.calls().values()), {gs.ACCESS_DENIED})
            self.remote.click(640, 300, 1, hold_s=0.05)
            self.assertEqual(stranger.tell('pressed'), '0')
            stranger.send('access')
            gs.answer_access_dialog(self.remote, stranger.path, 'Deny')
            self.assertEqual(stranger.read(), 'false')
        finally:
            stranger.finish()
        # The running program holds the name: a second one cannot take it.
        with self.assertRaises(RuntimeError):
            gs.ShellClient(claim_name=True)

    def test_a_program_squatting_its_bus_name_does_not_shut_it_out(self):
        squatter = gs.Stranger(self.folder.name)
        try:
            self.assertEqual(squatter.answer, 'ready')
            ui = self.press_until('IDC_RECORD', notice_box, self.start())
            said = self.program.stderr()
            self.assertIn(f'org.tappadoo.Tappadoo is held by process {squatter.process.pid} ({squatter.path}), '
                          'which is not this Tappadoo; Tappadoo records and plays clicks anyway.', said)
            self.assertNotIn('only on X11 windows', said)
            # Who holds the name is said in the window too, once, at the first Record; then it records.
            self.assertEqual(notice_box(ui)['messageBox']['text'], said.strip()[len('tappadoo: '):])
            ui = self.ok_the_notice(ui, recording)
            self.remote.click(640, 300, 1, hold_s=0.05)
            self.stop_and_expect_rows([(1, 640, 300)], last_x=640)
            self.assertIsNotNone(ui)
            self.assertEqual(squatter.tell('pressed'), '0')
        finally:
            squatter.finish()

    def test_killed_while_playing_nothing_more_is_played_and_no_button_stays_down(self):
        clicks = [(1, 150 + 100 * i, 250, 400 + 400 * i) for i in range(8)]
        path = write_clicks_file(os.path.join(self.folder.name, 'long.me'), clicks, 4000, self.width, self.height)
        self.program = Program(self.folder.name, '/File', path, '/Interval', '1')
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 250, 15),
                        'the second click did not reach the window: ' + self.program.stderr())
        self.program.process.send_signal(signal.SIGKILL)
        self.program.process.wait(5)
        killed_us = gs.monotonic_us()
        time.sleep(1.5)  # beyond the next clicks' moments
        presses = self.observer.presses()
        releases = self.observer.releases()
        self.assertLess(len(presses), len(clicks), 'the pass went on after the program was killed')
        self.assertTrue(all(e['monotonic_us'] < killed_us + 50_000 for e in presses),
                        'a press reached the window after the kill')
        # Killed between a press and its release, the shell releases the button for it.
        self.assertEqual(len(releases), len(presses))
        self.remote.click(self.width - 50, self.height - 50, 1, hold_s=0.03)
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == self.width - 50, 5),
                        'the pointer does not work normally after the kill')

    def test_records_remote_clicks_as_exact_rows_but_not_those_on_its_own_windows(self):
        ui = self.press_until('IDC_RECORD', recording, self.start())
        label = control(ui, 'IDC_LABEL')
        clicks = [(1, 10, 10), (3, self.width - 20, self.height - 30), (1, 640, 150)]
        for button, x, y in clicks[:2]:
            self.remote.click(x, y, button, hold_s=0.05)
        lx, ly = centre(label['rect'])
        self.remote.click(lx, ly, 1, hold_s=0.05)  # on the program's own progress window
        self.remote.click(clicks[2][1], clicks[2][2], clicks[2][0], hold_s=0.05)
        self.stop_and_expect_rows(clicks, last_x=640)
        self.assertNotIn('tappadoo:', self.program.stderr())

    def test_recording_goes_on_after_the_shell_disables_and_enables_the_extension(self):
        # What a screen lock and unlock do to an extension that keeps to the user session.
        ui = self.press_until('IDC_RECORD', recording, self.start())
        clicks = [(1, 200, 120), (3, 900, 500), (1, 300, 650)]
        self.remote.click(*clicks[0][1:], clicks[0][0], hold_s=0.05)
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 200, 5))
        gs.extension_call('DisableExtension')
        try:
            # Made while the extension is away: the lock screen's clicks, never recorded.
            self.remote.click(700, 700, 1, hold_s=0.05)
            self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 700, 5))
        finally:
            gs.extension_call('EnableExtension')
        said = lambda: self.program.stderr()
        self.assertTrue(gs.pump_until(lambda: 'clicks are recorded again' in said(), 10), said())
        for button, x, y in clicks[1:]:
            self.remote.click(x, y, button, hold_s=0.05)
        self.stop_and_expect_rows(clicks, last_x=300)
        self.assertIn('extension off while recording', said())
        self.assertEqual(said().count('tappadoo:'), 2, said())

    def test_sigkill_while_recording_leaves_the_shell_idle(self):
        ui = self.start()
        idle_wakeups = gs.wakeups_per_second()
        self.press_until('IDC_RECORD', recording, ui)
        capturing_wakeups = gs.wakeups_per_second()
        self.program.process.send_signal(signal.SIGKILL)
        self.program.process.wait(5)
        time.sleep(0.3)
        after_wakeups = gs.wakeups_per_second()
        print(f'shell wake-ups per second: idle {idle_wakeups}, capturing {capturing_wakeups}, '
              f'after SIGKILL {after_wakeups}', file=sys.stderr)
        self.assertGreater(capturing_wakeups, 200, 'the shell did not poll while the program recorded')
        # Compared with this session's own idle rate, which the program's windows and a loaded machine raise
        # (67 a second was seen): polling every millisecond stays near the capturing rate.
        self.assertLess(after_wakeups, idle_wakeups + (capturing_wakeups - idle_wakeups) / 3,
                        'the shell still polls after the program was killed')

    def test_with_the_extension_disabled_it_starts_with_the_notice(self):
        gs.extension_call('DisableExtension')
        try:
            self.start()
            said = self.program.stderr()
            self.assertIn('installed but not running', said)
            self.assertIn('gnome-extensions enable tappadoo@tappadoo.org', said)
            lines = [line[len('tappadoo: '):] for line in said.splitlines() if line.startswith('tappadoo: ')]
            # The extension's notice, and where XWayland asks the desktop before it plays XTEST's clicks
            # (mutter 51 starts it with its EI portal) the line that says so.
            consent = [line for line in lines if 'Allow Remote Interaction' in line]
            self.assertEqual(len(lines), 1 + len(consent), said)
            # Shown in the window at the first Record, what it said on standard error without the name.
            ui = self.press_until('IDC_RECORD', notice_box)
            box = notice_box(ui)['messageBox']
            self.assertEqual(box['text'], '\n\n'.join(line[0].upper() + line[1:] for line in lines))
            self.assertEqual(box['icon'], 'warning')
            ui = self.ok_the_notice(ui, recording)
            self.press_until('IDC_STOP', idle, ui)
            # Not at the next Record: only the question whether to replace the rows (its end marker).
            ui = self.press_until('IDC_RECORD', message_boxes)
            self.assertEqual([w['title'] for w in message_boxes(ui)], ['確認'])
        finally:
            if self.program:
                self.program.stop()
            gs.extension_call('EnableExtension')


if __name__ == '__main__':
    unittest.main(verbosity=2)
