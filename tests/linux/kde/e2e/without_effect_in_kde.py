"""The real tappadoo in a headless KWin Wayland session whose KWin has not got the program's effect (the CTest
fixture kde_session): it starts with the notice that says so, once, shows it in a message box at the first
Record and not at the next, and records through XWayland as it says,
clicks on X11 windows only (XTEST's click from xdotool becomes a row, a click on a Wayland-native window does
not), and KWin is left without any part of it.

Environment: as program_in_kde.py's."""
import subprocess
import time
import unittest

import kde_program as kp
import kde_session as ks
from kde_program import control
from program_in_gnome import centre, message_boxes, notice_box, recording  # on the path kde_program sets

NOTICE = ("tappadoo: KWin cannot record clicks for Tappadoo (KWin does not know Tappadoo's effect tappadoo_capture "
          "(KWin looks for effects in kwin/effects/ of the data folders when it starts: one installed later is "
          "known after logging in again)), so Tappadoo records clicks only on X11 windows.")


class WithoutTheEffectTest(kp.ProgramInKde):
    def test_says_the_notice_once_and_records_through_xwayland(self):
        self.start()
        said = self.program.stderr()
        self.assertIn(NOTICE, said)
        self.assertEqual(said.count('tappadoo:'), 1, said)

        # The first Record shows the notice in the window, then records once it is answered.
        ui = self.press_until('IDC_RECORD', notice_box)
        box = notice_box(ui)
        # The program's own line (KDE's libraries may add lines of theirs, such as a status notifier's).
        own = next(line for line in said.splitlines() if line.startswith('tappadoo: '))
        self.assertEqual(box['messageBox']['text'], own[len('tappadoo: '):], 'what it said, without the name')
        self.assertEqual(box['messageBox']['icon'], 'warning')
        # KDE's platform theme gives the button a keyboard accelerator (&OK).
        self.assertEqual([b['text'].replace('&', '') for b in box['messageBox']['buttons']], ['OK'])
        self.clicker.click(*centre(box['messageBox']['buttons'][0]['rect']))
        self.assertIsNotNone(self.program.wait_for(recording, 5), 'OK did not lead on to recording')
        # Through KWin onto the Wayland-native window: XWayland never sees it.
        self.clicker.click(200, 150, 3)
        self.assertTrue(self.observer.wait_for(lambda e: e['kind'] == 'release' and e['x'] == 200, 5))
        # XTEST's click reaches XWayland, whose record the program reads.
        subprocess.run(['xdotool', 'mousemove', '1000', '120', 'click', '1'], check=True)
        time.sleep(0.3)
        ui = self.press_until('IDC_STOP', kp.idle)
        rows = control(ui, 'IDC_EVENT_LIST')['rows']
        self.assertEqual([(r[2], r[3], r[4]) for r in rows[:-1]], [('LeftClick ', ' 1000', '  120')], rows)
        self.assertFalse(ks.effect_loaded('tappadoo_capture'))
        self.assertEqual(self.program.stderr().count('tappadoo:'), 1, 'Record said nothing more')
        # The next Record asks only whether to replace the rows.
        ui = self.press_until('IDC_RECORD', lambda u: message_boxes(u))
        self.assertEqual([b['title'] for b in message_boxes(ui)], ['確認'])
        self.assertIsNone(notice_box(ui))


if __name__ == '__main__':
    unittest.main(verbosity=2)
