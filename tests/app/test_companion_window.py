"""End to end: the real binary on a private X server shows the companion in a
window cut to the frame's opaque pixels, lets it fall, and ends cleanly on
SIGTERM. Runs with and without a compositing manager."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, XSession, blob_frame, count_colour, resting_states, rgb_at, write_skin  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
FRAME_W, FRAME_H = 60, 50
RED = (220, 30, 40)
# The opaque part of every fixture frame; the rest is transparent.
BOX = (10, 8, 40, 34)
SETTINGS = b"1\n0\n0\n0\nTesti\n"  # on top, no sound, menu closed, skin Testi


class CompanionWindowTest(unittest.TestCase):
    def run_case(self, compositor):
        session = XSession(compositor=compositor)
        self.addCleanup(session.close)
        folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        write_skin(folder, "Testi", resting_states(), blob_frame(FRAME_W, FRAME_H, RED, BOX))
        nalvu = Nalvu(session, BINARY, settings=SETTINGS, folder=folder)
        self.addCleanup(nalvu.close)

        window = nalvu.find_window("Nalvu")
        first = session.wait_geometry(window, lambda g: g[2:] == (FRAME_W, FRAME_H), "the frame's size")
        # It starts at the middle of the screen and falls to the ground line,
        # 150 px above the bottom (drop moves 10 px a step: 360 -> 570).
        ground = session.height - 150
        landed = session.wait_geometry(window, lambda g: g[1] >= ground, "the companion to land")
        self.assertLess(first[1], landed[1], "the companion should fall")
        time.sleep(0.3)
        self.assertEqual(session.wait_geometry(window)[1], landed[1], "it stays on the ground after landing")
        self.assertEqual(landed[1], ground)

        shot = session.screenshot(os.path.join(nalvu.folder, "shot.png"))
        x, y, w, h = landed
        opaque = count_colour(shot, (x + BOX[0], y + BOX[1], BOX[2], BOX[3]), RED)
        self.assertEqual(opaque, BOX[2] * BOX[3], "the frame's opaque pixels should be on screen")
        # Outside the opaque box the desktop shows through, even without a
        # compositor (which paints a desktop colour of its own).
        desktop = rgb_at(shot, 5, 5)
        corner = count_colour(shot, (x, y, BOX[0], BOX[1]), desktop)
        self.assertEqual(corner, BOX[0] * BOX[1], "transparent pixels should show the desktop")

        status = nalvu.terminate()
        self.assertEqual(status, 0, nalvu.output())

    def test_with_compositor(self):
        self.run_case(compositor=True)

    def test_without_compositor(self):
        self.run_case(compositor=False)


if __name__ == "__main__":
    unittest.main()
