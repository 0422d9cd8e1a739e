"""The installed program: a clean `cmake --install` into a scratch prefix,
a desktop entry that desktop-file-validate accepts and an icon theme icon,
and the installed binary, started the way the desktop entry says, shows the
dog on a private X server and finds skins in <prefix>/bin/skin/."""

import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import XSession, blob_frame, resting_states, wait_for, write_skin  # noqa: E402

BUILD_DIR = os.environ.get("NALVU_BUILD_DIR", "build")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
DOG_SIZE = (120, 112)  # the built-in skins' frames
ICON = os.path.join("share", "icons", "hicolor", "128x128", "apps", "nalvu.png")
DESKTOP = os.path.join("share", "applications", "nalvu.desktop")

FIXTURE_SIZE = (60, 50)
RED = (220, 30, 40)
BOX = (10, 8, 40, 34)


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key] = value
    return entry


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


class InstalledNalvuTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="nalvu-prefix-")
        result = subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", cls.prefix],
                                capture_output=True, text=True)
        if result.returncode != 0:
            shutil.rmtree(cls.prefix, ignore_errors=True)
            raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
        cls.entry = desktop_entry(os.path.join(cls.prefix, DESKTOP))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def test_desktop_entry_is_valid(self):
        validator = shutil.which("desktop-file-validate")
        self.assertIsNotNone(validator, "desktop-file-validate (desktop-file-utils) is not installed")
        result = subprocess.run([validator, os.path.join(self.prefix, DESKTOP)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Warnings are printed too, with status 0; only hints are acceptable.
        complaints = [l for l in result.stdout.splitlines() if "error:" in l or "warning:" in l]
        self.assertEqual(complaints, [])

    def test_desktop_entry_points_into_the_prefix(self):
        bindir = os.path.join(self.prefix, "bin")
        self.assertEqual(self.entry.get("Name"), "Nalvu")
        self.assertEqual(self.entry.get("Icon"), "nalvu")
        self.assertTrue(self.entry.get("Comment"))
        self.assertTrue(self.entry.get("Comment[fi]"))
        self.assertIn("Amusement", self.entry.get("Categories", "").split(";"))
        self.assertEqual(shlex.split(self.entry["Exec"]), [os.path.join(bindir, "nalvu")])
        self.assertEqual(self.entry.get("Path"), bindir)

    def test_icon_is_a_square_png(self):
        self.assertEqual(png_size(os.path.join(self.prefix, ICON)), (128, 128))

    def test_binary_needs_nothing_beside_it(self):
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "bin"))), ["nalvu"])

    def launch(self, session, settings=None):
        """Starts the installed program as a launcher would from the desktop
        entry: its Exec command in its Path folder, with a PATH that does not
        hold the prefix. User storage goes to a scratch XDG_DATA_HOME."""
        data_home = tempfile.mkdtemp(prefix="nalvu-data-")
        self.addCleanup(shutil.rmtree, data_home, True)
        if settings is not None:
            storage = os.path.join(data_home, "Kivikorento", "Nalvu")
            os.makedirs(storage)
            with open(os.path.join(storage, "mem.nvk"), "wb") as f:
                f.write(settings)
        env = dict(session.env, XDG_DATA_HOME=data_home, SDL_AUDIO_DRIVER="dummy", PATH="/usr/bin:/bin")
        log = open(os.path.join(data_home, "nalvu.log"), "w+b")
        self.addCleanup(log.close)
        proc = subprocess.Popen(shlex.split(self.entry["Exec"]), cwd=self.entry["Path"], env=env,
                                stdout=log, stderr=subprocess.STDOUT)

        def stop():
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        self.addCleanup(stop)

        def output():
            log.flush()
            log.seek(0)
            return log.read().decode("utf-8", "replace")
        return proc, output

    def landed_window(self, session, size, output):
        """The geometry of the companion window once it has the frame's size
        and stands on the ground line. Other windows (the tray's) may share
        the title "Nalvu", so every match is looked at."""
        ground = session.height - 150
        seen = []

        def landed():
            ids = session.xdotool("search", "--onlyvisible", "--name", "^Nalvu$", check=False).split()
            seen[:] = [session.geometry(w) for w in ids]
            return next((g for g in seen if g and g[2:] == size and g[1] == ground), None)
        try:
            return wait_for(landed, 20, f"a {size[0]} x {size[1]} window on the ground")
        except AssertionError as e:
            raise AssertionError(f"{e}; windows seen: {seen}; output:\n{output()}")

    def test_installed_binary_shows_the_dog(self):
        session = XSession()
        self.addCleanup(session.close)
        # Menu closed, so nothing but the desktop is behind the dog.
        proc, output = self.launch(session, settings=b"1\n0\n0\n0\nTavallinen\n")
        x, y, w, h = self.landed_window(session, DOG_SIZE, output)
        shot = session.screenshot(os.path.join(tempfile.mkdtemp(prefix="nalvu-shot-"), "shot.png"))
        self.addCleanup(shutil.rmtree, os.path.dirname(shot), True)
        desktop = session.rgb_at(shot, 5, 5)
        dog = w * h - session.count_colour(shot, (x, y, w, h), desktop)
        self.assertGreater(dog, w * h // 10, "the dog should be drawn in its window")
        self.assertLess(dog, w * h, "the transparent part of the frame should show the desktop")
        proc.terminate()
        self.assertEqual(proc.wait(10), 0, output())

    def test_skin_beside_the_installed_binary_is_listed_and_opened(self):
        bindir = self.entry["Path"]
        write_skin(bindir, "Testi", resting_states(), blob_frame(*FIXTURE_SIZE, RED, BOX))
        self.addCleanup(shutil.rmtree, os.path.join(bindir, "skin"), True)

        session = XSession()
        self.addCleanup(session.close)
        proc, output = self.launch(session, settings=b"1\n0\n0\n0\nTesti\n")
        x, y, _, _ = self.landed_window(session, FIXTURE_SIZE, output)
        shot = session.screenshot(os.path.join(tempfile.mkdtemp(prefix="nalvu-shot-"), "shot.png"))
        self.addCleanup(shutil.rmtree, os.path.dirname(shot), True)
        red = session.count_colour(shot, (x + BOX[0], y + BOX[1], BOX[2], BOX[3]), RED)
        self.assertEqual(red, BOX[2] * BOX[3], "the skin's frames should be on screen")
        proc.terminate()
        self.assertEqual(proc.wait(10), 0, output())


if __name__ == "__main__":
    unittest.main()
