"""End to end, a pet imported while Nalvu runs: `nalvu-skin import --install`
puts a numbered image set drawn here into the user's skin folder, the
settings' list offers it without a restart, and chosen, the dog wears it and
stands on the ground line with its whole picture on the screen."""

import os
import struct
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "nalvu-skin"))
from nalvu_e2e import Nalvu, XSession, wait_for  # noqa: E402
import petfixtures  # noqa: E402
from test_skin_list import LAYOUT, POPUP_TOP, ROW, SKIN_LIST  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
TOOL = os.environ.get("NALVU_SKIN", "nalvu-skin")
GROUND_ABOVE_BOTTOM = 150  # Pet::GROUND_ABOVE_BOTTOM
DROP_STEP = 10  # the imported drop State's step


class ImportedSkinTest(unittest.TestCase):
    def setUp(self):
        self.session = XSession(compositor=True, window_manager=True)
        self.addCleanup(self.session.close)
        # Sound off, the menu open at start, a built-in skin.
        self.nalvu = Nalvu(self.session, BINARY, settings=b"1\n0\n1\n0\nTavallinen\n")
        self.addCleanup(self.nalvu.close)

    def test_imported_set_is_listed_worn_and_on_the_ground(self):
        s = self.session
        dog = self.nalvu.find_window("Nalvu")
        menu = self.nalvu.find_window("Nalvun asetukset")
        s.wait_geometry(menu, lambda g: g[2:] == (LAYOUT["width"], LAYOUT["height"]), "the menu's size")

        pets = os.path.join(self.nalvu.folder, "pets")
        petfixtures.write_frame_set(os.path.join(pets, "img", "Otus"))
        result = subprocess.run([TOOL, "import", pets, "--install"], capture_output=True, text=True, timeout=120,
                                env=dict(os.environ, XDG_DATA_HOME=self.nalvu.data_home))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        frame = os.path.join(self.nalvu.storage, "skin", "Otus", "stay", "1.png")
        with open(frame, "rb") as f:
            size = struct.unpack(">II", f.read(24)[16:24])

        # Tavallinen, Alppisusi, Chibi, then Otus.
        s.click_in(menu, *SKIN_LIST)
        s.click_in(menu, SKIN_LIST[0], POPUP_TOP + 3 * ROW + ROW // 2)
        wait_for(lambda: self.nalvu.settings().decode().split("\n")[4] == "Otus", "the imported skin to be chosen",
                 seen=lambda: f"mem.nvk reads {self.nalvu.settings()!r}")
        ground = s.height - GROUND_ABOVE_BOTTOM
        x, y, w, h = s.wait_geometry(dog, lambda g: g[2:] == size and g[1] >= ground,
                                     "the imported skin to be worn, on the ground")
        # A skin change lets a standing pet fall one step below where it stood.
        self.assertLess(y, ground + 2 * DROP_STEP)
        self.assertLessEqual(y + h, s.height, "the whole pet is on the screen")


if __name__ == "__main__":
    unittest.main()
