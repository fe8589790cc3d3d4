"""The GNOME Shell extension's D-Bus service against a real headless gnome-shell (the CTest fixture
gnome_session). Run by the interpreter copied under the name tappadoo, so that the service takes this process
for the program once it owns the program's bus name. Positions are checked against what a native Wayland
window received, and input for capture comes through mutter's own remote-desktop interface."""
import math
import os
import shutil
import subprocess
import tempfile
import unittest

import dbus

import gnome_session as gs
from gnome_session import ACCESS_DENIED, monotonic_us, pump, pump_until

INVALID_ARGS = 'org.freedesktop.DBus.Error.InvalidArgs'
# While capturing the shell looks at the pointer every millisecond (about 900 wake-ups a second); idle it
# sleeps. The bounds leave room for the shell's own occasional work and for a loaded machine (an idle shell
# beside other tests' sessions was seen at 67).
CAPTURING_MIN_WAKEUPS = 200
IDLE_MAX_WAKEUPS = 150


class SessionTestCase(unittest.TestCase):
    """One observer window and one remote-desktop input per group; a client that is the program per test."""
    observer_needed = True

    @classmethod
    def setUpClass(cls):
        gs.use_session()
        cls.remote = gs.RemoteInput()
        # This interpreter stands for the program: the user allows it once, in the shell's question, for the
        # whole session.
        allowing = gs.ShellClient(claim_name=False)
        try:
            if not allowing.request_access(cls.remote):
                raise RuntimeError('the test client was denied in this session')
        finally:
            allowing.close()
        cls.observer = None
        if cls.observer_needed:
            cls.observer = gs.Observer()
            if not gs.settle_observer(cls.observer, cls.remote):
                raise RuntimeError('the observer window gets no clicks')

    @classmethod
    def tearDownClass(cls):
        if cls.observer:
            cls.observer.stop()
        cls.remote.stop()

    def setUp(self):
        self.addCleanup(lambda: self.assertEqual(gs.deny_open_access_dialogs(self.remote), [],
                                                 'a question of the shell was left open'))
        self.client = gs.ShellClient()
        self.addCleanup(self.client.close)
        if self.observer:
            self.observer.collect()
            self.observer.events.clear()

    def assertWakeups(self, low, message):
        rate = gs.wakeups_per_second()
        if low:
            self.assertLess(rate, IDLE_MAX_WAKEUPS, f'{message}: gnome-shell woke {rate:.0f} times a second')
        else:
            self.assertGreater(rate, CAPTURING_MIN_WAKEUPS, f'{message}: gnome-shell woke {rate:.0f} times a second')


class ServiceTest(SessionTestCase):
    def test_version_is_one(self):
        self.assertEqual(self.client.shell.GetVersion(), 1)

    def test_primary_monitor_is_the_area_a_full_screen_window_gets(self):
        x, y, width, height = self.client.shell.GetPrimaryMonitor()
        self.assertEqual((x, y), (0, 0))
        self.assertEqual((width, height), self.observer.size)


class CaptureTest(SessionTestCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(lambda: gs.dbus_error_name(self.client.shell.StopCapture))

    def test_reports_each_press_with_its_exact_position_button_and_moment(self):
        clicks = [(1, 1, 1), (640, 400, 3), (1279, 799, 1), (333, 77, 1), (5, 795, 3), (1278, 2, 3)]
        self.client.shell.StartCapture()
        injected = []
        for x, y, button in clicks:
            injected.append(self.remote.click(x, y, button, hold_s=0.05))
            pump(0.05)
        self.assertTrue(pump_until(lambda: len(self.client.pressed) >= len(clicks), 5), self.client.pressed)
        pump(0.2)
        self.assertEqual([(x, y, button) for button, x, y, _, _ in self.client.pressed], clicks)
        for (button, x, y, seen, _), sent in zip(self.client.pressed, injected):
            # The shell's clock is this process's CLOCK_MONOTONIC: seen after the press was sent, and soon.
            self.assertGreaterEqual(seen, sent, (button, x, y))
            self.assertLess(seen - sent, 1_000_000, (button, x, y))
        # The same presses, on the same pixels, reached the window under the pointer.
        window = [(p['x'], p['y'], p['button']) for p in self.observer.presses()]
        self.assertEqual(window, clicks)

    def test_a_button_held_when_capture_starts_is_not_reported_but_the_next_press_is(self):
        self.remote.move(300, 300)
        pump(0.05)
        self.remote.button(1, True)
        pump(0.05)
        self.client.shell.StartCapture()
        pump(0.1)
        self.remote.button(1, False)
        pump(0.1)
        self.assertEqual(self.client.pressed, [])
        self.remote.click(310, 320, 3)
        self.assertTrue(pump_until(lambda: self.client.pressed, 3))
        self.assertEqual([p[:3] for p in self.client.pressed], [(3, 310, 320)])

    def test_reports_reach_the_capturing_caller_only(self):
        listener = gs.ShellClient(claim_name=False)
        self.addCleanup(listener.close)
        self.client.shell.StartCapture()
        for x, y, button in [(200, 210, 1), (220, 230, 3)]:
            self.remote.click(x, y, button)
        self.assertTrue(pump_until(lambda: len(self.client.pressed) >= 2, 5))
        pump(0.3)
        self.assertEqual(len(self.client.pressed), 2)
        self.assertEqual(listener.pressed, [], 'a report was broadcast')

    def test_polls_only_between_start_and_stop(self):
        self.assertWakeups(True, 'idle before capture')
        self.client.shell.StartCapture()
        self.client.shell.StartCapture()  # the same caller again: still one capture
        self.assertWakeups(False, 'capturing')
        self.client.shell.StopCapture()
        self.assertWakeups(True, 'after one stop')
        self.client.shell.StopCapture()  # stopping twice is harmless
        self.remote.click(400, 400, 1)
        pump(0.3)
        self.assertEqual(self.client.pressed, [], 'a press was reported after the capture ended')


class InputTest(SessionTestCase):
    def click(self, x, y, button):
        shell = self.client.shell
        shell.MovePointer(float(x), float(y))
        shell.PressButton(dbus.UInt32(button), True)
        pump(0.03)
        shell.PressButton(dbus.UInt32(button), False)
        pump(0.03)

    def test_clicks_reach_the_window_on_their_exact_pixel(self):
        clicks = [(2, 3, 1), (640, 400, 3), (1279, 799, 1), (1, 798, 3), (1278, 1, 1), (777, 555, 3)]
        for x, y, button in clicks:
            self.click(x, y, button)
        self.assertTrue(self.observer.wait_for(lambda e: len(self.observer.releases()) >= len(clicks), 5))
        presses = [(e['x'], e['y'], e['button']) for e in self.observer.presses()]
        releases = [(e['x'], e['y'], e['button']) for e in self.observer.releases()]
        self.assertEqual(presses, clicks)
        self.assertEqual(releases, clicks)

    def test_returns_the_shell_monotonic_moment_of_injection(self):
        for call in (lambda: self.client.shell.MovePointer(500.0, 500.0),
                     lambda: self.client.shell.PressButton(dbus.UInt32(1), True),
                     lambda: self.client.shell.PressButton(dbus.UInt32(1), False)):
            before = monotonic_us()
            moment = int(call())
            after = monotonic_us()
            self.assertLessEqual(before, moment)
            self.assertLessEqual(moment, after)
        window = self.observer.wait_for(lambda e: e['kind'] == 'release', 3)
        self.assertEqual([(e['x'], e['y']) for e in window], [(500, 500)])

    def test_refuses_unknown_buttons_and_positions_that_are_not_numbers(self):
        shell = self.client.shell
        cases = [
            (shell.PressButton, (dbus.UInt32(0), True)),
            (shell.PressButton, (dbus.UInt32(2), True)),
            (shell.PressButton, (dbus.UInt32(4), False)),
            (shell.PressButton, (dbus.UInt32(0x110), True)),
            (shell.MovePointer, (math.nan, 10.0)),
            (shell.MovePointer, (10.0, math.inf)),
        ]
        for method, arguments in cases:
            with self.subTest(arguments=arguments):
                self.assertEqual(gs.dbus_error_name(method, *arguments), INVALID_ARGS)
        pump(0.2)
        self.assertEqual(self.observer.collect(), [])

    def test_a_second_press_or_release_of_the_same_button_changes_nothing(self):
        shell = self.client.shell
        shell.MovePointer(450.0, 350.0)
        for pressed in (True, True, False, False):
            shell.PressButton(dbus.UInt32(3), pressed)
            pump(0.03)
        self.observer.wait_for(lambda e: e['kind'] == 'release', 3)
        pump(0.2)
        kinds = [(e['kind'], e['button']) for e in self.observer.collect()]
        self.assertEqual(kinds, [('press', 3), ('release', 3)])


class AccessTest(SessionTestCase):
    observer_needed = False
    EVERY_CALL_DENIED = {method: ACCESS_DENIED for method in
                         ['GetPrimaryMonitor', 'StartCapture', 'StopCapture', 'StopInput', 'MovePointer',
                          'PressButton']}

    def setUp(self):
        super().setUp()
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def stranger(self):
        stranger = gs.Stranger(self.folder.name)
        self.addCleanup(stranger.finish)
        self.assertEqual(stranger.answer, 'ready')
        return stranger

    def test_a_stranger_gets_nothing_until_the_user_answers_and_nothing_after_deny(self):
        # The program records meanwhile; the stranger owns the program's bus name, which grants nothing.
        self.client.bus.release_name(gs.PROGRAM_NAME)
        self.client.shell.StartCapture()
        self.addCleanup(lambda: gs.dbus_error_name(self.client.shell.StopCapture))
        stranger = self.stranger()
        self.assertEqual(stranger.calls(), self.EVERY_CALL_DENIED)
        # Its first capture or input call made the shell ask, naming the program and its full path.
        dialog = gs.access_dialog(stranger.path)
        self.assertIsNotNone(dialog, gs.shell_dialogs())
        self.assertIn('“tappadoo”', dialog['texts'][0])
        self.assertEqual(sorted(b['label'] for b in dialog['buttons']), ['Allow', 'Deny'])
        # Unanswered, it still gets nothing, and no report of the clicks the program records.
        self.assertEqual(stranger.calls(), self.EVERY_CALL_DENIED)
        self.remote.click(300, 310, 1)
        self.assertTrue(pump_until(lambda: self.client.pressed, 3), 'the program got no report')
        self.assertEqual(stranger.tell('pressed'), '0')
        # A stray Enter answers nothing.
        self.remote.key(0xff0d)
        pump(0.3)
        self.assertIsNotNone(gs.access_dialog(stranger.path, 0), 'Enter answered the question')
        stranger.send('access')
        gs.answer_access_dialog(self.remote, stranger.path, 'Deny')
        self.assertEqual(stranger.read(), 'false')
        # Refused, it is not asked about again in this session, and gets nothing, with or without the program.
        self.assertEqual(stranger.calls(), self.EVERY_CALL_DENIED)
        self.assertIsNone(gs.access_dialog(stranger.path, 0.5))
        self.assertEqual(stranger.tell('access'), 'false')
        self.client.shell.StopCapture()
        self.client.close()
        self.assertEqual(stranger.calls(), self.EVERY_CALL_DENIED)
        self.remote.click(320, 330, 1)
        self.assertEqual(stranger.tell('pressed'), '0')

    def test_the_question_goes_unanswered_once_no_process_of_the_program_waits_for_it(self):
        # Two processes of one program ask; the question stays while either runs.
        first, second = self.stranger(), self.stranger()
        self.assertEqual(first.path, second.path)
        self.assertEqual(first.calls(), self.EVERY_CALL_DENIED)
        self.assertIsNotNone(gs.access_dialog(first.path), gs.shell_dialogs())
        self.assertEqual(second.calls(), self.EVERY_CALL_DENIED)
        first.kill()
        pump(0.5)
        self.assertIsNotNone(gs.access_dialog(first.path, 0), 'the question went while a process still asked')
        second.kill()
        self.assertTrue(pump_until(lambda: gs.access_dialog(first.path, 0) is None, 5),
                        'the question stayed after the program ended')
        # Nothing was answered: the program's next start is asked again.
        again = self.stranger()
        self.assertEqual(again.calls(), self.EVERY_CALL_DENIED)
        again.send('access')
        gs.answer_access_dialog(self.remote, again.path, 'Deny')
        self.assertEqual(again.read(), 'false')

    def test_the_version_answers_anyone(self):
        stranger = gs.ShellClient(claim_name=False)
        self.addCleanup(stranger.close)
        self.assertEqual(stranger.shell.GetVersion(), 1)

    def test_a_program_the_user_allows_records_even_when_its_executable_was_replaced_on_disk(self):
        # As after a package upgrade while it runs: the kernel then names the executable 'tappadoo (deleted)'.
        copy = os.path.join(self.folder.name, 'tappadoo')
        shutil.copy2(os.environ['TAPPADOO_GNOME_CLIENT'], copy)
        child = gs.ChildClient('access-after-line', interpreter=copy)
        self.addCleanup(child.finish)
        self.assertEqual(child.answer, 'claimed')
        os.remove(copy)
        self.assertTrue(os.readlink(f'/proc/{child.process.pid}/exe').endswith(' (deleted)'))
        child.send('go')
        gs.answer_access_dialog(self.remote, copy, 'Allow')
        self.assertEqual(child.read(), 'ok')

    def test_another_allowed_process_cannot_stop_what_the_program_does(self):
        self.client.shell.StartCapture()
        self.addCleanup(lambda: gs.dbus_error_name(self.client.shell.StopCapture))
        child = gs.ChildClient('stop')
        self.addCleanup(child.finish)
        self.assertEqual(child.answer, 'ok')
        self.remote.click(610, 310, 3)
        self.assertTrue(pump_until(lambda: self.client.pressed, 3), 'the capture was stopped by another process')
        self.assertEqual([p[:3] for p in self.client.pressed], [(3, 610, 310)])

    def test_another_allowed_process_that_captures_takes_over(self):
        self.client.shell.StartCapture()
        child = gs.ChildClient('capture')
        self.addCleanup(child.finish)
        self.assertEqual(child.answer, 'ok')
        self.remote.click(600, 300, 1)
        pump(0.3)
        self.assertEqual(self.client.pressed, [], 'the former capturer still got reports')


class CallerGoneTest(SessionTestCase):
    def test_capture_ends_when_the_capturing_program_is_killed(self):
        self.client.bus.release_name(gs.PROGRAM_NAME)
        child = gs.ChildClient('capture')
        self.assertEqual(child.answer, 'ok')
        self.assertWakeups(False, 'capturing for the child')
        child.kill()
        pump(0.3)
        self.assertWakeups(True, 'after the child was killed')
        # The next instance captures as usual.
        self.client = gs.ShellClient()
        self.addCleanup(self.client.close)
        self.client.shell.StartCapture()
        self.remote.click(520, 260, 3)
        self.assertTrue(pump_until(lambda: self.client.pressed, 3))
        self.assertEqual([p[:3] for p in self.client.pressed], [(3, 520, 260)])
        self.client.shell.StopCapture()

    def test_a_held_button_is_released_when_the_program_is_killed(self):
        self.client.bus.release_name(gs.PROGRAM_NAME)
        child = gs.ChildClient('hold-left')
        self.assertEqual(child.answer, 'ok')
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'press', 3))
        pump(0.2)
        self.assertEqual(self.observer.releases(), [], 'released before the program was killed')
        child.kill()
        released = self.observer.wait_for(lambda e: e['kind'] == 'release', 3)
        self.assertEqual([(e['button'], e['x'], e['y']) for e in released], [(1, 700, 450)])
        # Nothing stays held: another click is a plain press and release.
        self.observer.events.clear()
        self.remote.click(710, 460, 1)
        self.observer.wait_for(lambda e: e['kind'] == 'release', 3)
        self.assertEqual([(e['kind'], e['button']) for e in self.observer.collect()],
                         [('press', 1), ('release', 1)])


class DisableTest(SessionTestCase):
    def extensions(self, method):
        extensions = dbus.Interface(self.client.bus.get_object('org.gnome.Shell', '/org/gnome/Shell'),
                                    'org.gnome.Shell.Extensions')
        return getattr(extensions, method)(gs.UUID)

    def test_disabling_ends_capture_releases_buttons_and_removes_the_service(self):
        shell = self.client.shell
        shell.StartCapture()
        shell.MovePointer(820.0, 610.0)
        shell.PressButton(dbus.UInt32(3), True)
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'press', 3))
        try:
            self.assertTrue(self.extensions('DisableExtension'))
            released = self.observer.wait_for(lambda e: e['kind'] == 'release', 3)
            self.assertEqual([(e['button'], e['x'], e['y']) for e in released], [(3, 820, 610)])
            self.assertWakeups(True, 'after the extension was disabled')
            self.assertEqual(gs.dbus_error_name(shell.GetVersion), 'org.freedesktop.DBus.Error.UnknownMethod')
        finally:
            self.extensions('EnableExtension')
        # Enabled again, it starts afresh.
        self.assertTrue(pump_until(lambda: gs.dbus_error_name(shell.GetVersion) is None, 10))
        pump(0.3)
        self.assertEqual([p[:3] for p in self.client.pressed], [(3, 820, 610)], 'the press before disabling')
        self.client.pressed.clear()
        shell.StartCapture()
        self.remote.click(830, 620, 1)
        self.assertTrue(pump_until(lambda: self.client.pressed, 3))
        self.assertEqual([p[:3] for p in self.client.pressed], [(1, 830, 620)])
        shell.StopCapture()
        self.assertWakeups(True, 'after capture in the enabled extension')


class SessionEndTest(unittest.TestCase):
    """The user's answers last as long as the shell: in a new login session (a shell of its own, started here
    beside the CTest run's), the program that was allowed in the other one is asked again."""

    def test_an_allowance_ends_with_the_session(self):
        gs.use_session()
        allowed = gs.ShellClient(claim_name=False)
        try:
            self.assertTrue(allowed.shell.RequestAccess(timeout=5), 'not allowed in the running session')
        finally:
            allowed.close()
        with tempfile.TemporaryDirectory() as folder:
            session = os.path.join(folder, 'session')
            script = os.path.join(gs.HERE, '..', '..', '..', 'scripts', 'gnome', 'session.sh')
            subprocess.run(['bash', script, 'start', '--extension', os.environ['TAPPADOO_GNOME_EXTENSION_DIR'],
                            '--test-extension', os.environ['TAPPADOO_GNOME_SHELL_EVAL_DIR'], session], check=True)
            saved = dict(os.environ)
            try:
                os.environ.update(gs.session_environment_of(session))
                remote = gs.RemoteInput()
                client = gs.ShellClient(claim_name=False)
                try:
                    self.assertEqual(gs.dbus_error_name(client.shell.StartCapture), ACCESS_DENIED)
                    path = os.readlink('/proc/self/exe')
                    self.assertIsNotNone(gs.access_dialog(path), 'the new session did not ask')
                    gs.answer_access_dialog(remote, path, 'Deny')
                finally:
                    client.close()
                    remote.stop()
            finally:
                os.environ.clear()
                os.environ.update(saved)
                subprocess.run(['bash', script, 'stop', session], check=False)


if __name__ == '__main__':
    unittest.main()
