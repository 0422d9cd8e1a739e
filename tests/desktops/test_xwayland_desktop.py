"""End to end on a Wayland desktop: the real binary through XWayland on
weston, mutter or kwin (named by NALVU_DESKTOP), each nested in a private
Xvfb. Input goes in through the Xvfb, as a user's would, and screenshots of
the Xvfb show what the compositor drew. The dog appears, falls to the ground
line where it asked to be, shows no box or shadow, lets clicks on its
transparent pixels through to the window below and takes clicks on itself,
opens the menu on a double-click (also when the first press changes the
dog's picture under the second), is carried and dropped while the
compositor stays responsive, stays above a window opened after it, and never
takes the keyboard focus. Forced onto native Wayland, it says once what will
not work there. Exits 77 (skipped) when the desktop is not installed."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_desktops import Desktop, missing_programs  # noqa: E402
from nalvu_e2e import (EventWindow, Nalvu, ScreenReader, blob_frame, count_colour, count_different,  # noqa: E402
                       resting_states, rgb_at, standing_box, wait_for, window_info, write_skin)

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
KIND = os.environ.get("NALVU_DESKTOP", "weston")
SKIP = 77

FRAME_W, FRAME_H = 60, 50
RED = (220, 30, 40)
BOX = (10, 8, 40, 34)  # the opaque part of every fixture frame
CENTRE = (BOX[0] + BOX[2] // 2, BOX[1] + BOX[3] // 2)
SETTINGS = b"1\n0\n0\n0\nTesti\n"  # on top, no sound, menu closed, fixture skin
MARGIN = 12  # around the window, where a shadow would be


class XWaylandDesktopTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop(KIND)
        self.addCleanup(self.desktop.close)
        self.outer = self.desktop.outer
        self.folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        write_skin(self.folder, "Testi", resting_states(), blob_frame(FRAME_W, FRAME_H, RED, BOX))
        self.ground = self.desktop.height - 150
        self.start_x = self.desktop.width // 2

    def shot(self, name):
        # NALVU_SHOTS keeps the screenshots for a person to look at.
        folder = os.environ.get("NALVU_SHOTS") or self.folder
        return self.outer.screenshot(os.path.join(folder, f"{KIND}-{name}.png"))

    def box_on_screen(self, shot, geometry):
        x, y, _, _ = geometry
        return count_colour(shot, (x + BOX[0], y + BOX[1], BOX[2], BOX[3]), RED)

    def focus(self):
        return self.desktop.inner("xdotool", "getwindowfocus", check=False)

    def assert_no_box(self, shot, background, geometry, what):
        """Outside the opaque box, within the window and a margin around it,
        the screenshot equals `background`: no box, frame or shadow."""
        x, y, w, h = geometry
        differing = count_different(shot, background, (x - MARGIN, y - MARGIN, w + 2 * MARGIN,
                                                                  h + 2 * MARGIN),
                                               exclude=(x + BOX[0], y + BOX[1], BOX[2], BOX[3]))
        self.assertEqual(differing, 0, f"{what}: {differing} pixels around the dog differ from what is under it")

    def test_desktop(self):
        d = self.desktop
        # The user works in a window of their own, which has the keyboard.
        work = EventWindow(d.env, "userwork", "220x160+40+60")
        self.addCleanup(work.close)
        work_window = work.window()
        wait_for(lambda: self.focus() == work_window, "the user's window to have the focus", 10)
        background = self.shot("background")

        nalvu = Nalvu(d, BINARY, settings=SETTINGS, folder=self.folder)
        self.addCleanup(nalvu.close)
        dog = d.companion_window(nalvu, (FRAME_W, FRAME_H))

        # It appears (the companion's red box on the compositor's output) ...
        def shown():
            g = d.geometry(dog)
            shot = self.shot("appearing")
            return g if g and self.box_on_screen(shot, g) == BOX[2] * BOX[3] else None
        wait_for(shown, "the compositor to show the dog", 10, interval=0.1)
        # ... falls from the middle of the screen to the ground line, where it asked to be ...
        landed = d.wait_still(dog, lambda g: g[1] == self.ground, "the companion to land")
        self.assertEqual(landed[:2], (self.start_x, self.ground), nalvu.output())
        shot = self.shot("landed")
        self.assertEqual(self.box_on_screen(shot, landed), BOX[2] * BOX[3], "the dog is drawn where it is")
        # ... with nothing around it but the desktop.
        self.assert_no_box(shot, background, landed, "on the desktop")
        self.assertEqual(self.focus(), work_window, "the dog took the keyboard focus")
        self.assertIn("Video driver: x11", nalvu.output())

        # A window opened later goes under the dog, which keeps it on top.
        # Large, so that it lies under the dog wherever the window manager puts it.
        under = EventWindow(d.env, "userunder", "1000x700+140+60")
        self.addCleanup(under.close)
        under_window = under.window()
        ux, uy, uw, uh = wait_for(lambda: d.geometry(under_window), "the new window's geometry", 5)
        x, y, _, _ = landed
        self.assertTrue(ux <= x and uy <= y and ux + uw >= x + FRAME_W and uy + uh >= y + FRAME_H,
                        f"the new window {ux, uy, uw, uh} should lie under the dog {landed}")
        time.sleep(0.5)
        covered = self.shot("above-new-window")
        self.assertEqual(self.box_on_screen(covered, landed), BOX[2] * BOX[3], "the dog stays above a new window")
        # Its transparent pixels show the new window, not a box.
        under_colour = rgb_at(covered, ux + uw - 5, uy + uh - 5)
        corner = count_colour(covered, (x, y, BOX[0], BOX[1]), under_colour)
        self.assertEqual(corner, BOX[0] * BOX[1], "transparent pixels show the window under the dog")

        # A click on a transparent pixel reaches the window below; one on the dog reaches the dog.
        downs = nalvu.output().count("btn down")
        d.click(x + 3, y + 3)
        try:
            wait_for(lambda: under.presses() >= 1, "the click through the dog to reach the window below", 5)
        except AssertionError:
            self.fail(f"a click on a transparent pixel reached the window below {under.presses()} times, "
                      f"the dog {nalvu.output().count('btn down') - downs} times")
        self.assertEqual(under.presses(), 1)
        self.assertEqual(nalvu.output().count("btn down"), downs)
        d.click(x + CENTRE[0], y + CENTRE[1])
        wait_for(lambda: nalvu.output().count("btn down") == downs + 1, "the dog to take a click on itself", 5)
        self.assertEqual(under.presses(), 1, "a click on the dog went to the window below")

        # A double-click opens the settings window. (The click dropped the dog
        # one step, onto the ground line again or just below it.)
        landed = d.wait_still(dog)
        menu = [w for w, g, _ in d.windows_of(nalvu.proc.pid) if w != dog][0]
        d.click(landed[0] + CENTRE[0], landed[1] + CENTRE[1], repeat=2)
        wait_for(lambda: window_info(d.env, menu)[1], "the settings window to open", 10)

        # Carried up and to the left as a hand moves a mouse, the grabbed point
        # stays under the pointer and the compositor keeps answering; let go,
        # it falls straight down. (XWayland turns a pointer position over a
        # moving window into desktop coordinates with the window's newest
        # position while the compositor may still show an older one: a fast
        # drag can run ahead of the pointer by what the compositor lags, until
        # the next motion. Pausing and nudging the pointer lets it settle.)
        hx, hy, _, _ = d.wait_still(dog)
        d.move_pointer(hx + CENTRE[0], hy + CENTRE[1])
        self.outer.xdotool("mousedown", 1)
        held = d.wait_still(dog)
        for step in range(40):
            self.outer.xdotool("mousemove_relative", "--sync", "--", -5, -5)
            if step % 10 == 9:
                self.assertTrue(d.responsive(), f"{KIND} stopped answering during the drag")
            time.sleep(0.01)
        target = (held[0] - 200, held[1] - 200)

        def settled():
            time.sleep(0.3)
            self.outer.xdotool("mousemove_relative", "--sync", "--", 1, 1)
            self.outer.xdotool("mousemove_relative", "--sync", "--", -1, -1)
            time.sleep(0.2)
            g = d.geometry(dog)
            return g if g and g[:2] == target else None
        try:
            carried = wait_for(settled, "the dog to follow the pointer", 15)
        except AssertionError:
            self.fail(f"held at {held}, now at {d.geometry(dog)}, expected at {target}; pointer "
                      f"{self.outer.xdotool('getmouselocation')}, in XWayland {d.pointer()}\n{nalvu.output()}")
        time.sleep(0.3)
        self.assertTrue(d.responsive(), f"{KIND} stopped answering while the dog was held")
        shot = self.shot("carried")
        # The pointer hides part of the box: look at the part above and left of it.
        cx, cy, _, _ = carried
        corner = (cx + BOX[0], cy + BOX[1], CENTRE[0] - BOX[0] - 2, CENTRE[1] - BOX[1] - 2)
        self.assertEqual(count_colour(shot, corner, RED), corner[2] * corner[3],
                         "the carried dog is drawn where it is")
        self.outer.xdotool("mouseup", 1)
        dropped = d.wait_still(dog, lambda g: g[1] >= self.ground, "the dog to fall back to the ground")
        self.assertEqual(dropped[0], carried[0], "it falls straight down from where it was let go")
        self.assertTrue(d.alive(), f"{KIND} ended")

        self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def test_double_click_where_the_dog_was(self):
        # Only standing shows the box; hanging, falling and landing show a
        # small one in the corner, so the second press falls where the dog's
        # window is transparent by then.
        folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        corner = blob_frame(FRAME_W, FRAME_H, RED, (0, 0, 12, 10))
        write_skin(folder, "Testi", resting_states(), {None: blob_frame(FRAME_W, FRAME_H, RED, BOX),
                                                       "roikkuu": corner, "putoo": corner, "platsahtaa": corner})
        d = self.desktop
        nalvu = Nalvu(d, BINARY, settings=SETTINGS, folder=folder)
        self.addCleanup(nalvu.close)
        dog = d.companion_window(nalvu, (FRAME_W, FRAME_H))
        menu = wait_for(lambda: next((w for w, _, _ in d.windows_of(nalvu.proc.pid) if w != dog), None),
                        "the settings window", 10)
        reader = ScreenReader(self.outer.display)
        self.addCleanup(reader.close)

        def standing():
            return standing_box(reader, d.geometry(dog), self.ground, CENTRE, RED)
        d.click(*wait_for(standing, "the dog to stand", 20), repeat=2)
        wait_for(lambda: window_info(d.env, menu)[1], "the settings window to open", 10)
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    @unittest.skipUnless(KIND == "weston", "the same on every desktop: checked on weston")
    def test_native_wayland_says_what_will_not_work(self):
        env = {"SDL_VIDEO_DRIVER": "wayland"}
        nalvu = Nalvu(self.desktop, BINARY, settings=SETTINGS, folder=self.folder, extra_env=env)
        self.addCleanup(nalvu.close)
        wait_for(lambda: "Video driver: wayland" in nalvu.output(), "the driver to be logged", 10)
        time.sleep(1.5)  # some passes, which must not repeat it
        self.assertEqual(nalvu.output().count("Native Wayland cannot place windows"), 1, nalvu.output())
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())


if __name__ == "__main__":
    missing = missing_programs(KIND)
    if missing:
        print(f"{KIND} desktop not installed (missing {', '.join(missing)}): skipped")
        sys.exit(SKIP)
    unittest.main()
