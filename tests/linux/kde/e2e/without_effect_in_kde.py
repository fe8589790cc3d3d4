"""The real tappadoo in a headless KWin Wayland session whose KWin has not got the program's effect (the CTest
fixture kde_session): it starts with the notice that says so, once, and records through XWayland as it says,
clicks on X11 windows only (XTEST's click from xdotool becomes a row, a click on a Wayland-native window does
not), and KWin is left without any part of it.

Environment: as program_in_kde.py's."""
import subprocess
import time
import unittest

import kde_program as kp
import kde_session as ks
from kde_program import control
from program_in_gnome import recording  # on the path kde_program sets

NOTICE = ("tappadoo: KWin cannot record clicks for Tappadoo (KWin does not know Tappadoo's effect tappadoo_capture "
          "(KWin looks for effects in kwin/effects/ of the data folders when it starts: one installed later is "
          "known after logging in again)), so Tappadoo records clicks only on X11 windows.")


class WithoutTheEffectTest(kp.ProgramInKde):
    def test_says_the_notice_once_and_records_through_xwayland(self):
        self.start()
        said = self.program.stderr()
        self.assertIn(NOTICE, said)
        self.assertEqual(said.count('tappadoo:'), 1, said)

        self.press_until('IDC_RECORD', recording)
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


if __name__ == '__main__':
    unittest.main(verbosity=2)
