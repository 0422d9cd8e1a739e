"""End to end, the skin list as a user meets it while Nalvu runs: skins
added to the program's folder and to the user's own skin folder appear the
next time the list opens, the wheel scrolls the open list, the new user skin
can be chosen and is worn, and skins taken away are gone from the list."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, XSession, blob_frame, resting_states, wait_for, write_skin  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
PROGRAM_FRAME = (60, 50)
USER_FRAME = (70, 44)
ROW = 20  # pixels a row of the pop-up list
WHEEL_ROWS = 3  # rows a notch of the wheel scrolls
POPUP_ROWS = 10  # rows the pop-up shows at once


def menu_layout():
    tool = os.environ.get("NALVU_MENU_LAYOUT", "nalvu_menu_layout")
    return json.loads(subprocess.run([tool], check=True, capture_output=True, text=True).stdout)


LAYOUT = menu_layout()
LIST_X, LIST_Y, LIST_W, LIST_H = LAYOUT["skin_list"]
SKIN_LIST = (LIST_X + LIST_W // 2, LIST_Y + LIST_H // 2)
POPUP_TOP = LIST_Y + LIST_H


class SkinListTest(unittest.TestCase):
    def setUp(self):
        self.session = XSession(compositor=True, window_manager=True)
        self.addCleanup(self.session.close)
        folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        write_skin(folder, "Testi", resting_states(), blob_frame(*PROGRAM_FRAME, (40, 160, 60), (10, 8, 40, 34)))
        # Sound off, the menu open at start, the program folder's skin.
        self.nalvu = Nalvu(self.session, BINARY, settings=b"1\n0\n1\n0\nTesti\n", folder=folder)
        self.addCleanup(self.nalvu.close)

    def skin_setting(self):
        return self.nalvu.settings().decode("utf-8").split("\n")[4]

    def choose_row(self, menu, row, rows, notches=0):
        """Opens the list of `rows` rows, turns the wheel `notches` notches
        toward the user over it, and presses on list row `row`."""
        s = self.session
        s.click_in(menu, *SKIN_LIST)
        top = 0
        if notches:
            wx, wy, _, _ = s.wait_geometry(menu)
            s.xdotool("mousemove", "--sync", wx + SKIN_LIST[0], wy + POPUP_TOP + 100)
            s.xdotool("click", "--repeat", notches, "--delay", 30, 5)  # button 5: the wheel toward the user
            top = min(notches * WHEEL_ROWS * ROW, (rows - POPUP_ROWS) * ROW)  # it stops at the end
        s.click_in(menu, SKIN_LIST[0], POPUP_TOP + row * ROW - top + ROW // 2)

    def test_live_list(self):
        s = self.session
        dog = self.nalvu.find_window("Nalvu")
        s.wait_geometry(dog, lambda g: g[2:] == PROGRAM_FRAME, "the program folder's skin")
        menu = self.nalvu.find_window("Nalvun asetukset")
        s.wait_geometry(menu, lambda g: g[2:] == (LAYOUT["width"], LAYOUT["height"]), "the menu's size")

        # While it runs: thirty empty skin folders beside the program, and a
        # real skin in the user's folder, whose name sorts after them.
        for i in range(1, 31):
            os.makedirs(os.path.join(self.nalvu.folder, "skin", f"Koira{i}"))
        write_skin(self.nalvu.storage, "Koira0100", resting_states(),
                   blob_frame(*USER_FRAME, (170, 60, 40), (6, 4, 50, 30)))

        # Tavallinen, Alppisusi, Chibi, Koira1 ... Koira30, Koira0100, Testi:
        # Koira0100 is row 33, reached by scrolling to the end (row 25 on top).
        self.choose_row(menu, 33, 35, notches=9)
        wait_for(lambda: self.skin_setting() == "Koira0100", "the user's skin to be chosen",
                 seen=lambda: f"mem.nvk reads {self.nalvu.settings()!r}; output:\n{self.nalvu.output()[-2000:]}")
        s.wait_geometry(dog, lambda g: g[2:] == USER_FRAME, "the user's skin to be worn")

        # The program's folders go again: the next opening has five rows, Testi last.
        for i in range(1, 31):
            shutil.rmtree(os.path.join(self.nalvu.folder, "skin", f"Koira{i}"))
        self.choose_row(menu, 4, 5)
        wait_for(lambda: self.skin_setting() == "Testi", "Testi to be chosen from the shorter list",
                 seen=lambda: f"mem.nvk reads {self.nalvu.settings()!r}")
        s.wait_geometry(dog, lambda g: g[2:] == PROGRAM_FRAME, "the program folder's skin again")


if __name__ == "__main__":
    unittest.main()
