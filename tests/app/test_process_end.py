"""End to end: how Nalvu ends when the terminal it was started from hangs up
(SIGHUP), when `nalvu --quit` asks it to, when its window is closed, and
when its X server goes away. A hang-up, `nalvu --quit` and a close of the
dog's window end it like SIGTERM: status 0, the settings as last saved, no
temporary files left. A lost display ends it with status 1 after one line in
the log saying so, also while it watches for a tray to start on that display,
and without temporary files left behind (a toolkit's tray would keep its icon
in one)."""

import glob
import os
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, XSession, ask_to_close, blob_frame, resting_states, wait_for, write_skin  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
# An odd frame size, so that the tray's temporary icon (a 32-bit BMP of the
# resting frame) tells this test's icon folder from those of other programs.
FRAME_W, FRAME_H = 61, 47
ICON_BYTES = 138 + FRAME_W * FRAME_H * 4
SETTINGS = b"1\n0\n0\n0\nTesti\n"  # on top, no sound, menu closed, skin Testi


def tray_folders():
    """The tray icon folders in /tmp holding an icon of this test's size."""
    found = set()
    for folder in glob.glob("/tmp/SDL-tray-*"):
        try:
            if any(os.path.getsize(icon) == ICON_BYTES for icon in glob.glob(os.path.join(folder, "*.bmp"))):
                found.add(folder)
        except OSError:
            pass  # another program's folder, going away
    return found


class ProcessEndTest(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.skipTest("needs a D-Bus session for the tray icon: run under dbus-run-session")
        self.session = XSession(compositor=False)
        self.addCleanup(self.session.close)
        folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        write_skin(folder, "Testi", resting_states(), blob_frame(FRAME_W, FRAME_H, (220, 30, 40), (5, 5, 50, 37)))
        self.before = tray_folders()
        self.nalvu = Nalvu(self.session, BINARY, settings=SETTINGS, folder=folder)
        self.addCleanup(self.nalvu.close)
        self.nalvu.find_window("Nalvu")
        # Past the pass that makes the tray icon: with no tray on this
        # display, Nalvu watches for one.
        wait_for(lambda: "waiting for one to start" in self.nalvu.output(), "the watch for a tray",
                 seen=self.nalvu.output)

    def test_hang_up_ends_it_like_terminate(self):
        self.nalvu.proc.send_signal(signal.SIGHUP)
        self.assertEqual(self.nalvu.wait(10), 0, self.nalvu.output())
        self.assertEqual(tray_folders() - self.before, set(), "a tray icon's temporary folder is left behind")
        self.assertEqual(self.nalvu.settings(), SETTINGS)
        # Nothing half-written; the lock file stays, empty, for the next start.
        self.assertEqual(sorted(os.listdir(self.nalvu.storage)), ["mem.nvk", "nalvu.lock"])
        self.assertEqual(os.path.getsize(os.path.join(self.nalvu.storage, "nalvu.lock")), 0)

    def test_quit_command_ends_it_like_the_menu(self):
        def quit_command():
            return subprocess.run([self.nalvu.binary, "--quit"], cwd=self.nalvu.folder, env=self.nalvu.env,
                                  capture_output=True, text=True, timeout=30)
        asked = quit_command()
        self.assertEqual((asked.returncode, asked.stdout, asked.stderr), (0, "Nalvu has quit\n", ""),
                         self.nalvu.output())
        # It has ended by the time the command returns.
        self.assertIsNotNone(self.nalvu.proc.poll(), "nalvu --quit returned before Nalvu ended")
        self.assertEqual(self.nalvu.wait(10), 0, self.nalvu.output())
        self.assertEqual(tray_folders() - self.before, set(), "a tray icon's temporary folder is left behind")
        self.assertEqual(self.nalvu.settings(), SETTINGS)
        again = quit_command()
        self.assertEqual((again.returncode, again.stdout), (0, "Nalvu is not running\n"))

    def test_closing_the_dogs_window_ends_it_like_the_menu(self):
        # No process may stay behind without its dog.
        ask_to_close(self.session.display, int(self.nalvu.find_window("Nalvu")))
        self.assertEqual(self.nalvu.wait(10), 0, self.nalvu.output())
        self.assertIn("The dog's window was closed: quitting", self.nalvu.output())
        self.assertEqual(tray_folders() - self.before, set(), "a tray icon's temporary folder is left behind")
        self.assertEqual(self.nalvu.settings(), SETTINGS)

    def test_lost_display_is_reported(self):
        xvfb = self.session.procs[0]
        xvfb.kill()
        xvfb.wait()
        status = self.nalvu.wait(10)
        output = self.nalvu.output()
        self.assertEqual(status, 1, output)
        lines = [line for line in output.splitlines() if "Lost the connection to the display" in line]
        self.assertEqual(lines, [f"Lost the connection to the display {self.session.display}"], output)
        self.assertEqual(tray_folders() - self.before, set(), "a tray icon's temporary folder is left behind")
        self.assertEqual(self.nalvu.settings(), SETTINGS)


if __name__ == "__main__":
    unittest.main()
