"""nalvu-skin import as a user runs it, on small pets drawn here
(petfixtures.py): a numbered image set as a folder, one level up and
zipped; an XML sprite-sheet pet as XML and zipped. The skins made pass check
with no error and no warning; mistakes name the file, exit with 1 and write
nothing. Needs NALVU_SKIN."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import petfixtures  # noqa: E402

TOOL = os.environ.get("NALVU_SKIN", "nalvu-skin")
ROLES = ["stay", "drop", "jump", "jump_end", "flop", "hang", "fast_right", "fast_left"]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def records(definition):
    """The definition's records as dicts, in order."""
    with open(definition) as f:
        text = f.read()
    return [dict(line.split("=", 1) for line in block.splitlines()) for block in text.strip("\n").split("\n\n")]


class ImportTest(unittest.TestCase):
    def setUp(self):
        self.cwd = tempfile.mkdtemp(prefix="nalvu-skin-import-")
        self.addCleanup(shutil.rmtree, self.cwd, True)
        self.data = os.path.join(self.cwd, "data")

    def run_tool(self, *args):
        return subprocess.run([TOOL, *args], cwd=self.cwd, capture_output=True, text=True, timeout=300,
                              env=dict(os.environ, XDG_DATA_HOME=self.data))

    def path(self, *parts):
        return os.path.join(self.cwd, *parts)

    def listing(self, folder):
        found = []
        for root, dirs, files in os.walk(self.path(folder)):
            found += [os.path.relpath(os.path.join(root, n), self.path(folder)) for n in dirs + files]
        return sorted(found)

    def assert_clean(self, skin):
        result = self.run_tool("check", skin)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("; 0 errors, 0 warnings", result.stdout.splitlines()[-1], result.stdout)
        return records(self.path(skin + ".nvk"))

    def assert_roles_and_motion(self, states):
        names = [s["name"] for s in states]
        for role in ROLES:
            self.assertIn(role, names)
        by = {s["name"]: s for s in states}
        self.assertGreater(int(by["drop"]["y"]), 0)
        self.assertLess(int(by["jump"]["y"]), 0)
        self.assertGreater(int(by["jump_end"]["y"]), 0)
        self.assertGreater(int(by["fast_right"]["x"]), 0)
        self.assertLess(int(by["fast_left"]["x"]), 0)
        return by

    def assert_mirrored(self, skin, left, right):
        """The right-moving State shows the left one's first frame flipped."""
        out = self.path("flip.png")
        subprocess.run(["convert", self.path(skin, left, "1.png"), "-flop", out], check=True)
        same = subprocess.run(["compare", "-metric", "AE", out, self.path(skin, right, "1.png"), "null:"],
                              capture_output=True, text=True)
        self.assertEqual(same.stderr.strip(), "0", f"{right}/1.png is not {left}/1.png mirrored")

    def test_frame_set_becomes_a_clean_skin(self):
        petfixtures.write_frame_set(self.path("sets", "img", "Pikku Otus"), profile=True)
        # The folder itself, and one level up (a folder holding img/<Name>/).
        for source, dest in (("sets/img/Pikku Otus", "out1"), ("sets", "out2")):
            with self.subTest(source):
                result = self.run_tool("import", source, dest)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("imported Pikku_Otus: " + dest + "/Pikku_Otus.nvk and " + dest + "/Pikku_Otus/",
                              result.stdout)
                self.assertIn("left out:", result.stdout)
                self.assertIn("climbing a wall", result.stdout)
                self.assertIn("colour profiles", result.stdout)
                by = self.assert_roles_and_motion(self.assert_clean(dest + "/Pikku_Otus"))
                for name in ("walk_left", "walk_right", "sit", "lie", "look_around", "crawl_left", "crawl_right"):
                    self.assertIn(name, by)
                self.assertLess(int(by["walk_left"]["x"]), 0)
                self.assertGreater(int(by["walk_right"]["x"]), 0)
                # 64 px tiles of 46 px of creature grow by a whole factor and stay
                # within the 140 px above the lowest resting place (a drop step
                # below the ground line, 150 px above the bottom).
                w, h = png_size(self.path(dest, "Pikku_Otus", "stay", "1.png"))
                self.assertLessEqual(h, 140)
                self.assertGreater(h, 70)
                self.assert_mirrored(dest + "/Pikku_Otus", by["walk_left"]["img_name"], by["walk_right"]["img_name"])
                # Landing plays once: the rest of its loop of five seconds is standing.
                flop = by["flop"]
                self.assertGreaterEqual(int(flop["count"]) * int(flop["interval"]), 5000)

    def test_several_sets_import_each_or_the_one_named(self):
        for name in ("Alfa", "Beeta"):
            petfixtures.write_frame_set(self.path("many", "img", name), frames=30)
        result = self.run_tool("import", "many", "all")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.listing("all")[:2], ["Alfa", "Alfa.nvk"])
        self.assertIn("Beeta.nvk", self.listing("all"))
        result = self.run_tool("import", "many", "--name", "Beeta", "one")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("Alfa.nvk", self.listing("one"))
        self.assertIn("Beeta.nvk", self.listing("one"))

    def test_zipped_set_and_pet_xml(self):
        petfixtures.write_frame_set(self.path("z", "Nekoset", "img"), frames=46)
        with zipfile.ZipFile(self.path("Nekoset.zip"), "w") as zf:
            for n in range(1, 47):
                zf.write(self.path("z", "Nekoset", "img", f"shime{n}.png"), f"Nekoset/img/shime{n}.png")
        result = self.run_tool("import", "Nekoset.zip")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assert_roles_and_motion(self.assert_clean("Nekoset"))

        petfixtures.write_pet(self.path("pet", "animations.xml"))
        with zipfile.ZipFile(self.path("pet.zip"), "w") as zf:
            zf.write(self.path("pet", "animations.xml"), "sheep/animations.xml")
        result = self.run_tool("import", "pet.zip", "zipped")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Lampaan_Veli", self.listing("zipped"))

    def test_pet_xml_becomes_a_clean_skin_with_its_sound(self):
        petfixtures.write_pet(self.path("pet", "animations.xml"))
        result = self.run_tool("import", "pet/animations.xml", "--name", "Veli")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        report = result.stdout
        for words in ('"climb wall": it climbs walls or ceilings', "spawn rules", "plays every time, not 50%",
                      "1 sound (as WAV)", '"sleep" repeats "random*3+2" times'):
            self.assertIn(words, report)
        by = self.assert_roles_and_motion(self.assert_clean("Veli"))
        # The landing carries the pet's MP3 sound as WAV, which check plays.
        self.assertTrue(by["flop"]["sound"].endswith(".wav"))
        with open(self.path("Veli", by["flop"]["img_name"], by["flop"]["sound"]), "rb") as f:
            self.assertEqual(f.read(4), b"RIFF")
        # 24 px tiles grow by a whole factor; the drawn right kick is its own
        # art, the walk to the right is the left walk mirrored.
        self.assertTrue(48 < png_size(self.path("Veli", "stay", "1.png"))[1] <= 140)
        self.assertIn("kick_left", by)
        self.assertIn("kick_right", by)
        self.assertNotEqual(by["kick_left"]["img_name"], by["kick_right"]["img_name"])
        self.assertGreater(int(by["kick_right"]["x"]), 0)
        self.assert_mirrored("Veli", by["walk_left"]["img_name"], by["walk_right"]["img_name"])
        self.assertIn("sleep", by)
        self.assertNotIn("climb_wall", by)
        # The walk of 2 px per 200 ms is Nalvu's slowest step; the run is faster.
        self.assertEqual(int(by["walk_left"]["x"]), -1)
        self.assertLess(int(by["fast_left"]["x"]), int(by["walk_left"]["x"]))

    def test_install_imports_into_the_user_folder_and_install_points_to_import(self):
        petfixtures.write_frame_set(self.path("img", "Chibi"), frames=30)
        result = self.run_tool("install", "img/Chibi")
        self.assertEqual(result.returncode, 1)
        self.assertIn("is a numbered image set, not a Nalvu skin: use `nalvu-skin import", result.stderr)
        petfixtures.write_pet(self.path("pet.xml"))
        result = self.run_tool("install", "pet.xml")
        self.assertEqual(result.returncode, 1)
        self.assertIn("is an XML sprite-sheet pet", result.stderr)
        with zipfile.ZipFile(self.path("pet.zip"), "w") as zf:
            zf.write(self.path("pet.xml"), "Lammas/animations.xml")
        result = self.run_tool("install", "pet.zip")
        self.assertEqual(result.returncode, 1)
        self.assertIn("holds an XML sprite-sheet pet, not a Nalvu skin: use `nalvu-skin import pet.zip --install`",
                      result.stderr)

        # A built-in skin's name is never taken.
        result = self.run_tool("import", "img/Chibi", "--install")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("installed Chibi-2", result.stdout)
        user = os.path.join(self.data, "Kivikorento", "Nalvu", "skin")
        self.assertTrue(os.path.isfile(os.path.join(user, "Chibi-2.nvk")))
        result = self.run_tool("list")
        self.assertIn("Chibi-2", result.stdout)
        result = self.run_tool("import", "img/Chibi", "--install")
        self.assertEqual(result.returncode, 1)
        self.assertIn("installed already", result.stderr)
        self.assertEqual(self.run_tool("import", "img/Chibi", "--install", "--force").returncode, 0)
        result = self.run_tool("import", "img/Chibi", "--name", "Chibi")
        self.assertEqual(result.returncode, 1)
        self.assertIn("not the name of a built-in skin", result.stderr)

    def test_mistakes_name_the_file_and_write_nothing(self):
        os.makedirs(self.path("empty"))
        petfixtures.write_frame_set(self.path("gap"), frames=46, skip=(17,))
        petfixtures.write_frame_set(self.path("short"), frames=12)
        petfixtures.write_frame_set(self.path("odd"), frames=46, odd=9)
        with open(self.path("other.xml"), "w") as f:
            f.write('<?xml version="1.0"?><animations><header/><items/></animations>\n')
        with open(self.path("html.xml"), "w") as f:
            f.write("<html><body/></html>\n")
        with open(self.path("broken.xml"), "w") as f:
            f.write("<animations><image>\n")
        petfixtures.write_pet(self.path("wide.xml"), bad_width=True)
        petfixtures.write_pet(self.path("tile.xml"), animations=[petfixtures.animation(1, "walk", [0, 99], x=-2)])
        with zipfile.ZipFile(self.path("evil.zip"), "w") as zf:
            zf.writestr("img/shime1.png", "x")
            zf.writestr("../evil.png", "x")
        cases = [
            ("empty", "empty holds no pet"),
            ("gap", "gap/shime17.png is missing: a set's frames are numbered from shime1.png without a gap"),
            ("short", "short/shime13.png is missing"),
            ("odd/shime1.png", "odd/shime9.png is 32x32, shime1.png is 64x64"),
            ("other.xml", "other.xml: it is not an XML sprite-sheet pet: its <animations> has no <image>"),
            ("html.xml", "html.xml: it is not an XML sprite-sheet pet: its root element is <html>"),
            ("broken.xml", "broken.xml:"),
            ("wide.xml", "does not divide into the 8x4 tiles it claims"),
            ("tile.xml", 'animation "walk" shows tile 99, but the sheet has tiles 0 to 31'),
            ("evil.zip", 'evil.zip: ../evil.png has ".." in its path'),
            ("nothing-here", "nothing-here: no such file or folder"),
        ]
        for source, message in cases:
            with self.subTest(source):
                result = self.run_tool("import", source, "out")
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(self.path("out")) and self.listing("out"), self.listing("out"))
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(self.cwd), "evil.png")))


if __name__ == "__main__":
    unittest.main()
