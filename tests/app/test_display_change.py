"""End to end: when the screen's mode changes under a running Nalvu, the dog
comes back onto the screen, on the new ground line, within a second: from
1920x1080 to 1280x720 and back. The monitor offers both modes from the start,
so each change is a plain mode switch of the kind a game or `xrandr --mode`
makes."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, ScreenModes, XSession, blob_frame, count_colour, resting_states, wait_for, write_skin  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
FRAME_W, FRAME_H = 60, 50
RED = (220, 30, 40)
BOX = (10, 8, 40, 34)  # the opaque part of every frame
SETTINGS = b"1\n0\n0\n0\nTesti\n"  # on top, no sound, menu closed, skin Testi
LARGE, SMALL = (1920, 1080), (1280, 720)


class DisplayChangeTest(unittest.TestCase):
    def start(self, mode):
        self.session = XSession(*LARGE)
        self.addCleanup(self.session.close)
        self.modes = ScreenModes(self.session.display)
        self.addCleanup(self.modes.close)
        # Both modes exist before Nalvu starts.
        self.modes.set(*SMALL)
        self.modes.set(*mode)
        folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        write_skin(folder, "Testi", resting_states(), blob_frame(FRAME_W, FRAME_H, RED, BOX))
        self.nalvu = Nalvu(self.session, BINARY, settings=SETTINGS, folder=folder)
        self.addCleanup(self.nalvu.close)
        self.window = self.nalvu.find_window("Nalvu")
        self.wait_on_ground(mode, 30, "the dog to land")

    def on_ground(self, mode):
        """The window's geometry when the dog stands wholly on the screen at
        the ground line of `mode` (150 px above the bottom), else None."""
        g = self.session.geometry(self.window)
        if not g:
            return None
        x, y, w, h = g
        width, height = mode
        inside = x >= 0 and y >= 0 and x + w <= width and y + h <= height
        return g if inside and (w, h) == (FRAME_W, FRAME_H) and y == height - 150 else None

    def wait_on_ground(self, mode, timeout, what):
        return wait_for(lambda: self.on_ground(mode), what, timeout, interval=0.02,
                        seen=lambda: self.session.geometry(self.window))

    def switch(self, mode):
        """Switches the mode; returns the dog's geometry once it stands on
        the new ground line, and how long that took."""
        self.modes.set(*mode)
        started = time.monotonic()
        where = self.wait_on_ground(mode, 1.0, f"the dog on the {mode[0]}x{mode[1]} screen's ground line")
        took = time.monotonic() - started
        print(f"{mode[0]}x{mode[1]}: dog at {where[:2]} after {took * 1000:.0f} ms", file=sys.stderr)
        return where

    def assert_fully_drawn(self, where):
        x, y, _, _ = where
        shot = self.session.screenshot(os.path.join(self.nalvu.folder, "shot.png"))
        opaque = count_colour(shot, (x + BOX[0], y + BOX[1], BOX[2], BOX[3]), RED)
        self.assertEqual(opaque, BOX[2] * BOX[3], "every opaque pixel of the dog should be on the screen")

    def test_smaller_mode(self):
        self.start(LARGE)
        where = self.switch(SMALL)
        self.assert_fully_drawn(where)
        self.assertIn("Display changed: screen w 1280 h 720", self.nalvu.output())
        self.assertEqual(self.nalvu.terminate(), 0, self.nalvu.output())

    def test_larger_mode(self):
        self.start(SMALL)
        where = self.switch(LARGE)
        self.assert_fully_drawn(where)
        # And back again.
        self.switch(SMALL)
        self.assertEqual(self.nalvu.terminate(), 0, self.nalvu.output())


if __name__ == "__main__":
    unittest.main()
