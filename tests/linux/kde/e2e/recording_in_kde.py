"""The real tappadoo recording in a headless KWin Wayland session whose KWin found the program's effect at its
start (the CTest fixture kde_capture_session): clicks made through KWin's fake input on a Wayland-native
window and on the bare desktop become exact rows, those on its own windows do not, and Save writes them; KWin's
parts are unloaded at Stop; killed while recording, what it left in KWin relays nothing, not even to a process
that takes its bus name, and a new start records; while it records, another process can neither take its bus
name nor get the clicks.

Environment: as program_in_kde.py's, with TAPPADOO_KDE_SESSION_NAME naming the session."""
import os
import signal
import subprocess
import time
import unittest

import kde_program as kp
import kde_session as ks
from kde_program import centre, control, normalised_centre
from program_in_gnome import recording  # on the path kde_program sets

EFFECT = 'tappadoo_capture'
BUS_NAME = 'org.tappadoo.Tappadoo'
CAPTURE_INTERFACE = 'org.tappadoo.KWinCapture1'
TYPES = {1: 'LeftClick ', 3: 'RightClick'}


def rows_of(ui):
    """(type, x, y) of the table's rows, the end marker left out."""
    return [(r[2], r[3], r[4]) for r in control(ui, 'IDC_EVENT_LIST')['rows']][:-1]


def expected_rows(clicks):
    return [(TYPES[b], f'{x:5d}', f'{y:5d}') for b, x, y in clicks]


def file_dialog(ui):
    for window in ui.get('windows', []):
        if window.get('visible') and window.get('fileDialog'):
            return window
    return None


class ProgramRecordsInKdeTest(kp.ProgramInKde):
    # The observer is shown where a test wants a window under the clicks, not the bare desktop.
    with_observer = False

    def record(self):
        return self.press_until('IDC_RECORD', recording)

    def stop_recording(self, clicks):
        """Stop, then the rows: every click in `clicks` and the end marker."""
        ui = self.press_until('IDC_STOP', kp.idle)
        self.assertEqual(rows_of(ui), expected_rows(clicks), control(ui, 'IDC_EVENT_LIST')['rows'])
        return ui

    def through_file_dialog(self, button, path):
        """Load or Save through the program's file dialog (Qt's, on XWayland), the name typed with xdotool."""
        ui = self.press_until(button, file_dialog)
        field = file_dialog(ui)['fileDialog']['fileNameRect']
        ks.activate_windows_of(self.program.process.pid)
        self.clicker.click(*centre(field))
        subprocess.run(['xdotool', 'key', 'ctrl+a', 'BackSpace'], check=True)
        subprocess.run(['xdotool', 'type', path], check=True)
        typed = self.program.wait_for(lambda u: (file_dialog(u) or {}).get('fileDialog', {}).get('fileName') == path,
                                      5)
        self.assertIsNotNone(typed, 'the name was not typed into the file dialog')
        subprocess.run(['xdotool', 'key', 'Return'], check=True)
        self.assertIsNotNone(self.program.wait_for(lambda u: file_dialog(u) is None and kp.idle(u), 5),
                             'the file dialog stayed open')

    def test_records_clicks_on_a_window_and_the_desktop_as_exact_rows_not_on_its_own_and_saves_them(self):
        observer = kp.start_observer(self.clicker)
        try:
            self.start()
            self.record()
            on_window = [(1, 640, 150), (3, 1100, 650)]
            for button, x, y in on_window:
                self.clicker.click(x, y, button)
            self.assertTrue(observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 1100, 5),
                            'the window under the clicks did not get them')
        finally:
            observer.stop()
        # The observer has gone: these land on the bare desktop. Not in its top-left corner, KWin's hot corner:
        # there KWin pushes the pointer back to 1,1 and may take the click for its overview.
        on_desktop = [(1, 0, 400), (3, self.width - 20, self.height - 30), (1, self.width - 1, 5),
                      (3, 0, self.height - 1)]
        for button, x, y in on_desktop:
            self.clicker.click(x, y, button)
        # On the program's own progress window, then its Stop: neither is a row.
        self.click_control('IDC_LABEL')
        ui = self.stop_recording(on_window + on_desktop)
        self.assertFalse(ks.effect_loaded(EFFECT), "KWin's effect is still loaded after Stop")
        self.assertEqual(len(control(ui, 'IDC_EVENT_LIST')['rows']), len(on_window + on_desktop) + 1,
                         'and the end marker')

        path = os.path.join(self.folder.name, 'recorded.me')
        self.through_file_dialog('IDC_SAVE', path)
        with open(path, 'rb') as f:
            lines = f.read().split(b'\r\n')
        self.assertEqual(lines[-1], b'', 'the file ends with CR LF')
        events = [tuple(int(v) for v in line.split(b',')) for line in lines[:-1]]
        self.assertEqual([e[:3] for e in events[:-1]],
                         [(0 if b == 1 else 1, normalised_centre(x, self.width), normalised_centre(y, self.height))
                          for b, x, y in on_window + on_desktop])
        self.assertEqual(events[-1][:3], (2, 0, 0), 'the end marker')
        times = [e[3] for e in events]
        self.assertEqual(times, sorted(times), 'moments in order')
        self.assertNotIn('tappadoo:', self.program.stderr())

    def test_killed_while_recording_what_it_left_relays_nothing_and_a_new_start_records(self):
        self.start()
        self.record()
        self.clicker.click(100, 100, 1)
        self.assertIsNotNone(self.program.wait_for(lambda u: control(u, 'IDC_EVENT_LIST')['rows'], 5),
                             'the click did not show while recording')
        self.program.process.send_signal(signal.SIGKILL)
        self.program.process.wait(5)
        killed_us = ks.monotonic_us()

        # Whoever takes the name next, at once, gets nothing from what the killed program left in KWin.
        stranger = ks.Stranger(BUS_NAME, CAPTURE_INTERFACE)
        try:
            self.assertTrue(stranger.owns_name)
            first_us = min(self.clicker.click(x, y, button) for button, x, y in [(1, 200, 200), (3, 700, 500),
                                                                                (1, 5, 5)])
            stranger.listen(0.8)
            self.assertEqual(stranger.calls, [], 'the killed program\'s parts in KWin relayed clicks to the next '
                             f'owner of its name (the first click {(first_us - killed_us) / 1000:.1f} ms after '
                             'the kill)')
        finally:
            stranger.close()

        self.start()
        self.record()
        clicks = [(3, 321, 123), (1, 4, 6)]
        for button, x, y in clicks:
            self.clicker.click(x, y, button)
        time.sleep(0.1)
        self.stop_recording(clicks)
        self.assertFalse(ks.effect_loaded(EFFECT), "KWin's effect is still loaded after Stop")

    def test_while_it_records_another_process_can_neither_take_its_name_nor_get_the_clicks(self):
        self.start()
        self.record()
        stranger = ks.Stranger(BUS_NAME, CAPTURE_INTERFACE)
        try:
            self.assertFalse(stranger.owns_name, 'another process took the program\'s bus name')
            clicks = [(1, 150, 700), (3, 1200, 90)]
            for button, x, y in clicks:
                self.clicker.click(x, y, button)
            stranger.listen(0.8)
            self.assertEqual(stranger.calls, [], 'another process got the clicks')
        finally:
            stranger.close()
        self.stop_recording(clicks)


if __name__ == '__main__':
    unittest.main(verbosity=2)
