"""End to end: the real binary on a private X server shows the companion in a
window cut to the frame's opaque pixels, lets it fall, and ends cleanly on
SIGTERM. Runs with and without a compositing manager. Standing still, the
companion sends the X server nothing that changes nothing; it never takes
the keyboard from the user's window, with or without a window manager."""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import EventWindow, Nalvu, XSession, blob_frame, count_colour, resting_states, rgb_at, wait_for, write_skin  # noqa: E402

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

    def start(self, session):
        folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        write_skin(folder, "Testi", resting_states(), blob_frame(FRAME_W, FRAME_H, RED, BOX))
        nalvu = Nalvu(session, BINARY, settings=SETTINGS, folder=folder)
        self.addCleanup(nalvu.close)
        window = nalvu.find_window("Nalvu")
        ground = session.height - 150
        session.wait_geometry(window, lambda g: g[1] >= ground, "the companion to land")
        return nalvu, window

    def test_standing_still_it_sends_nothing(self):
        session = XSession(compositor=True, window_manager=True)
        self.addCleanup(session.close)
        nalvu, window = self.start(session)
        # Watch the window's configure events for a while: each one that
        # repeats the geometry before it was a request that changed nothing.
        log = os.path.join(nalvu.folder, "structure.log")
        with open(log, "wb") as out:
            watcher = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", window, "-event", "structure"], env=session.env,
                                       stdout=out, stderr=subprocess.DEVNULL)
            time.sleep(1.5)
            watcher.kill()
            watcher.wait()
        with open(log) as f:
            geometries = re.findall(r"ConfigureNotify event.*?\n.*?(\(-?\d+,-?\d+\), width \d+, height \d+)", f.read())
        unchanged = sum(1 for before, after in zip(geometries, geometries[1:]) if before == after)
        self.assertEqual(unchanged, 0, f"{len(geometries)} configure events, {unchanged} of them changed nothing")
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def test_never_takes_the_keyboard(self):
        for window_manager in (True, False):
            with self.subTest(window_manager=window_manager):
                session = XSession(compositor=True, window_manager=window_manager)
                self.addCleanup(session.close)
                work = EventWindow(session.env, "userwork", "300x200+40+40")
                self.addCleanup(work.close)
                user = work.window()
                session.xdotool("windowactivate" if window_manager else "windowfocus", "--sync", user, check=False)
                wait_for(lambda: session.xdotool("getwindowfocus", check=False) == user, "the user's window focus",
                         seen=lambda: session.xdotool("getwindowfocus", check=False))
                nalvu, _ = self.start(session)
                self.assertEqual(session.xdotool("getwindowfocus", check=False), user,
                                 "the companion took the keyboard focus")
                self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def test_with_compositor(self):
        self.run_case(compositor=True)

    def test_without_compositor(self):
        self.run_case(compositor=False)


if __name__ == "__main__":
    unittest.main()
