"""End to end, as a user meets the program: double-click the dog to open the
settings, toggle every switch, change the skin twice, carry the dog and drop
it, make it run away from the pointer, and quit from the menu. The settings
file is read back after every change."""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import EventWindow, Nalvu, XSession, blob_frame, resting_states, wait_for, write_skin  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
FRAME_W, FRAME_H = 60, 50
BOX = (10, 8, 40, 34)  # the opaque part of every fixture frame
GREEN = (40, 160, 60)
CENTRE = (BOX[0] + BOX[2] // 2, BOX[1] + BOX[3] // 2)


def menu_layout():
    """The menu's control rectangles, as the program itself places them."""
    tool = os.environ.get("NALVU_MENU_LAYOUT", "nalvu_menu_layout")
    return json.loads(subprocess.run([tool], check=True, capture_output=True, text=True).stdout)


def centre(rect):
    x, y, w, h = rect
    return (x + w // 2, y + h // 2)


# Places in the settings window (its own coordinates).
LAYOUT = menu_layout()
SWITCHES = {key: centre(LAYOUT[key]) for key in LAYOUT["switches"]}
SKIN_LIST = centre(LAYOUT["skin_list"])
POPUP_ROW_Y = LAYOUT["skin_list"][1] + LAYOUT["skin_list"][3] + 10  # middle of the first row; rows are 20 px
QUIT_BUTTON = centre(LAYOUT["quit"])
CLOSE_BUTTON = centre(LAYOUT["close_menu"])


class ScriptedSessionTest(unittest.TestCase):
    def setUp(self):
        self.session = XSession(compositor=True, window_manager=True)
        self.addCleanup(self.session.close)
        folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        write_skin(folder, "Testi", resting_states(moving=True), blob_frame(FRAME_W, FRAME_H, GREEN, BOX))
        # Sound off, menu closed at start, fixture skin.
        self.nalvu = Nalvu(self.session, BINARY, settings=b"1\n0\n0\n0\nTesti\n", folder=folder)
        self.addCleanup(self.nalvu.close)
        self.ground = self.session.height - 150

    def settings_lines(self):
        return self.nalvu.settings().decode("utf-8").split("\n")

    def wait_settings(self, line, value):
        wait_for(lambda: self.settings_lines()[line] == value, f"line {line + 1} of mem.nvk to read {value!r}",
                 seen=lambda: f"mem.nvk reads {self.settings_lines()!r}")

    def wait_landed(self, window):
        """Waits until the dog rests on or below the ground line (a press and
        release on the ground drops it one step lower, where it lands)."""
        return self.wait_still(window, lambda g: g[1] >= self.ground, "to rest on the ground line")

    def wait_still(self, window, accept=lambda g: True, what="to hold still"):
        """The geometry once two looks 0.1 s apart agree and `accept` takes it."""
        def still():
            first = self.session.geometry(window)
            time.sleep(0.1)
            second = self.session.geometry(window)
            return second if first and first == second and accept(second) else None
        return wait_for(still, f"the companion {what}", seen=lambda: self.session.geometry(window))

    def test_session(self):
        s = self.session
        dog = self.nalvu.find_window("Nalvu")
        s.wait_geometry(dog, lambda g: g[2:] == (FRAME_W, FRAME_H), "the fixture skin's frame size")
        x, y, _, _ = self.wait_landed(dog)
        self.assertEqual(self.settings_lines(), ["1", "0", "0", "0", "Testi", ""],
                         "a saved skin that is found is written back at start")

        # The menu starts closed; a double-click on the dog opens it.
        menu = self.nalvu.find_window("Nalvun asetukset", viewable=False)
        self.assertFalse(s.is_viewable(menu))
        s.click(x + CENTRE[0], y + CENTRE[1], repeat=2)
        wait_for(lambda: s.is_viewable(menu), "the settings window to appear", seen=s.describe_windows)
        s.wait_geometry(menu, lambda g: g[2:] == (LAYOUT["width"], LAYOUT["height"]), "the menu's size")
        self.wait_landed(dog)  # each press also picked it up and dropped it

        # A user's window opened later goes under the dog: it is kept on top.
        cover = EventWindow(s.env, "usercover", "300x200+100+100")
        self.addCleanup(cover.close)
        cover_window = cover.window()
        wait_for(lambda: s.above(dog, cover_window), "the dog to stay above a new window")

        # Every switch, each saved at once.
        expected = ["1", "0", "0", "0"]
        for index, key in enumerate(SWITCHES):
            s.click_in(menu, *SWITCHES[key])
            expected[index] = "1" if expected[index] == "0" else "0"
            self.wait_settings(index, expected[index])
        self.assertEqual(self.settings_lines()[:4], ["0", "1", "1", "1"])
        # Not on top: the user's window, raised, goes above the dog; on top
        # again, the dog comes above it.
        s.xdotool("windowactivate", "--sync", cover_window)
        wait_for(lambda: s.above(cover_window, dog), "the user's window to go above the dog")
        time.sleep(0.3)
        self.assertTrue(s.above(cover_window, dog), "the dog came above although always-on-top is off")
        s.click_in(menu, *SWITCHES["always_on_top"])
        self.wait_settings(0, "1")
        wait_for(lambda: s.above(dog, cover_window), "the dog to come above the user's window again")
        cover.proc.kill()

        # Change the skin twice: to a built-in one, and back to the folder skin.
        s.click_in(menu, *SKIN_LIST)
        s.click_in(menu, SKIN_LIST[0], POPUP_ROW_Y + 20 * 1)  # Alppisusi
        self.wait_settings(4, "Alppisusi")
        s.wait_geometry(dog, lambda g: g[2:] == (120, 112), "the built-in skin's frame size")
        s.click_in(menu, *SKIN_LIST)
        s.click_in(menu, SKIN_LIST[0], POPUP_ROW_Y + 20 * 3)  # Testi, after the three built-in skins
        self.wait_settings(4, "Testi")
        s.wait_geometry(dog, lambda g: g[2:] == (FRAME_W, FRAME_H), "the folder skin's frame size")
        x, y, _, _ = self.wait_landed(dog)

        # Run-away is on now: hovering over the left half sends it to the right.
        s.xdotool("mousemove", "--sync", x + 12, y + CENTRE[1])
        s.xdotool("mousemove", "--sync", x + 14, y + CENTRE[1])
        s.wait_geometry(dog, lambda g: g[0] > x + 20, "the dog to run away to the right")
        s.xdotool("mousemove", "--sync", 5, 5)
        s.click_in(menu, *SWITCHES["run_away_from_mouse"])
        self.wait_settings(3, "0")

        # Carry it up and sideways, towards the middle (it may have run to
        # either side), and let go: it falls straight back down.
        x, y, _, _ = s.wait_geometry(dog)
        s.xdotool("mousemove", "--sync", x + CENTRE[0], y + CENTRE[1])
        s.xdotool("mousedown", 1)
        held = self.wait_still(dog)  # picked up: it hangs where it was
        side = -1 if held[0] > s.width // 2 else 1
        s.xdotool("mousemove_relative", "--sync", "--", side * 100, -120)
        s.xdotool("mousemove_relative", "--sync", "--", side * 100, -130)
        carried = s.wait_geometry(dog, lambda g: g[1] <= held[1] - 250, "the dog to follow the pointer")
        self.assertEqual(carried[:2], (held[0] + side * 200, held[1] - 250),
                         "the grabbed point stays under the pointer")
        s.xdotool("mouseup", 1)
        landed = self.wait_landed(dog)
        self.assertEqual(landed[0], carried[0], "it falls straight down from where it was let go")

        # "Sulje valikko" hides the menu; a double-click brings it back.
        s.click_in(menu, *CLOSE_BUTTON)
        wait_for(lambda: not s.is_viewable(menu), "the menu to close", seen=s.describe_windows)
        lx, ly, _, _ = landed
        s.click(lx + CENTRE[0], ly + CENTRE[1], repeat=2)
        wait_for(lambda: s.is_viewable(menu), "the menu to open again", seen=s.describe_windows)

        # "Sulje Nalvu" ends the program with status 0; the settings survive.
        before = self.nalvu.settings()
        s.click_in(menu, *QUIT_BUTTON)
        self.assertEqual(self.nalvu.wait(10), 0, self.nalvu.output())
        self.assertEqual(self.nalvu.settings(), before)
        self.assertEqual(before, b"1\n1\n1\n0\nTesti\n")


if __name__ == "__main__":
    unittest.main()
