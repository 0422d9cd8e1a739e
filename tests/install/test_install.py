"""The installed program and its skin kit nalvu-skin, in each way it is
installed (NALVU_INSTALLED):
- "cmake" (default): a clean `cmake --install` into a scratch prefix;
- "deb": the Debian package, already installed with apt (run on a new system
  by scripts/test-package);
- "archive": the portable archive, already unpacked into NALVU_PORTABLE_DIR.
Its desktop entry is one that desktop-file-validate accepts, with an icon
theme icon; started the way a user starts it, it shows the dog on a private X
server (with a tray host and without) and finds extra skins in the folder
meant for them."""

import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import (XSession, blob_frame, count_colour, drawn_pixels, find_tray_icon,  # noqa: E402
                       resting_states, start_tray_host, tray_icon_drawn, write_skin)

INSTALLED = os.environ.get("NALVU_INSTALLED", "cmake")
BUILD_DIR = os.environ.get("NALVU_BUILD_DIR", "build")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
PORTABLE_DIR = os.environ.get("NALVU_PORTABLE_DIR", "")
# Where to keep a copy of each screenshot, for a person to look at.
SCREENSHOT_DIR = os.environ.get("NALVU_SCREENSHOT_DIR", "")
DOG_SIZE = (120, 112)  # the built-in skins' frames
ICON = os.path.join("share", "icons", "hicolor", "128x128", "apps", "nalvu.png")
DESKTOP = os.path.join("share", "applications", "nalvu.desktop")
SDL_LIBRARIES = ["libSDL3.so.0", "libSDL3_image.so.0", "libSDL3_ttf.so.0"]
# The archive and the Debian 12 package carry private copies of SDL; the
# Debian 13 package uses Debian's (fresh_system.sh says which is installed).
PRIVATE_SDL = INSTALLED == "archive" or (INSTALLED == "deb" and os.environ.get("NALVU_PRIVATE_SDL", "yes") == "yes")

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
        cls.entry = None
        if INSTALLED == "cmake":
            cls.prefix = tempfile.mkdtemp(prefix="nalvu-prefix-")
            result = subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", cls.prefix],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                shutil.rmtree(cls.prefix, ignore_errors=True)
                raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
            cls.program_dir = os.path.join(cls.prefix, "bin")
        elif INSTALLED == "deb":
            cls.prefix = "/usr"
            cls.program_dir = "/usr/lib/nalvu"
        elif INSTALLED == "archive":
            if not os.path.isfile(os.path.join(PORTABLE_DIR, "nalvu")):
                raise AssertionError(f"NALVU_PORTABLE_DIR={PORTABLE_DIR!r} holds no unpacked archive")
            cls.prefix = None
            cls.program_dir = PORTABLE_DIR
        else:
            raise AssertionError(f"unknown NALVU_INSTALLED={INSTALLED!r}")
        if cls.prefix:
            cls.entry = desktop_entry(os.path.join(cls.prefix, DESKTOP))

    @classmethod
    def tearDownClass(cls):
        if INSTALLED == "cmake":
            shutil.rmtree(cls.prefix, ignore_errors=True)

    def needs_desktop_entry(self):
        if self.entry is None:
            self.skipTest("the portable archive comes without a desktop entry")

    def test_desktop_entry_is_valid(self):
        self.needs_desktop_entry()
        validator = shutil.which("desktop-file-validate")
        self.assertIsNotNone(validator, "desktop-file-validate (desktop-file-utils) is not installed")
        result = subprocess.run([validator, os.path.join(self.prefix, DESKTOP)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Warnings are printed too, with status 0; only hints are acceptable.
        complaints = [l for l in result.stdout.splitlines() if "error:" in l or "warning:" in l]
        self.assertEqual(complaints, [])

    def test_desktop_entry_starts_the_program_in_its_folder(self):
        self.needs_desktop_entry()
        self.assertEqual(self.entry.get("Name"), "Nalvu")
        self.assertEqual(self.entry.get("Icon"), "nalvu")
        self.assertTrue(self.entry.get("Comment"))
        self.assertTrue(self.entry.get("Comment[fi]"))
        self.assertIn("Amusement", self.entry.get("Categories", "").split(";"))
        self.assertEqual(shlex.split(self.entry["Exec"]), [os.path.join(self.prefix, "bin", "nalvu")])
        self.assertEqual(self.entry.get("Path"), self.program_dir)

    def test_autostart_entry_starts_the_installed_program(self):
        """`nalvu --autostart on`, run as a user runs it, writes a login entry
        whose Exec starts the program the way it was started: through the
        package's or the archive's launcher, or the installed binary."""
        config = tempfile.mkdtemp(prefix="nalvu-config-")
        self.addCleanup(shutil.rmtree, config, True)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "NALVU_LAUNCHER")}
        env.update(XDG_CONFIG_HOME=config, PATH="/usr/bin:/bin")
        if INSTALLED == "archive":
            command, expected = os.path.join(self.program_dir, "nalvu"), os.path.join(self.program_dir, "nalvu")
        elif INSTALLED == "deb":
            command, expected = "nalvu", "/usr/bin/nalvu"
        else:
            command = expected = shlex.split(self.entry["Exec"])[0]
        on = subprocess.run([command, "--autostart", "on"], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(on.returncode, 0, on.stdout + on.stderr)
        path = os.path.join(config, "autostart", "nalvu.desktop")
        entry = desktop_entry(path)
        self.assertEqual(shlex.split(entry["Exec"]), [os.path.realpath(expected)])
        validator = shutil.which("desktop-file-validate")
        if validator:
            result = subprocess.run([validator, path], capture_output=True, text=True)
            self.assertEqual([l for l in result.stdout.splitlines() if "error:" in l], [], result.stdout)
        # What the entry starts takes the switch back.
        off = subprocess.run(shlex.split(entry["Exec"]) + ["--autostart", "off"], cwd=entry["Path"], env=env,
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(off.returncode, 0, off.stdout + off.stderr)
        self.assertFalse(os.path.exists(path))

    def test_icon_is_a_square_png(self):
        self.needs_desktop_entry()
        self.assertEqual(png_size(os.path.join(self.prefix, ICON)), (128, 128))

    def test_program_folder_holds_only_the_program_and_its_libraries(self):
        expected = {
            "cmake": ["nalvu", "nalvu-skin"],
            "deb": ["lib", "nalvu", "nalvu-skin", "skin"] if PRIVATE_SDL else ["nalvu", "nalvu-skin", "skin"],
            "archive": ["copyright", "lib", "nalvu", "nalvu-bin", "nalvu-skin", "skin", "skin-sheet.png", "skins.md"],
        }[INSTALLED]
        self.assertEqual(sorted(os.listdir(self.program_dir)), expected)
        if PRIVATE_SDL:
            libraries = sorted(os.listdir(os.path.join(self.program_dir, "lib")))
            self.assertEqual([name for name in libraries if name.endswith(".so.0")], SDL_LIBRARIES)

    def test_sdl_libraries_are_the_programs_own_or_the_systems(self):
        if INSTALLED == "cmake":
            self.skipTest("a cmake install uses the SDL it was built with")
        private = os.path.join(os.path.realpath(self.program_dir), "lib")
        cache = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True, check=True).stdout
        for name in ("nalvu-bin" if INSTALLED == "archive" else "nalvu", "nalvu-skin"):
            program = os.path.join(self.program_dir, name)
            ldd = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
            self.assertNotIn("not found", ldd)
            for library in SDL_LIBRARIES:
                if PRIVATE_SDL:
                    self.assertIn(f"{library} => {private}/{library}", ldd)
                else:
                    self.assertRegex(ldd, rf"{library} => /(usr/)?lib/x86_64-linux-gnu/{library}")
        if PRIVATE_SDL:
            # Nowhere that other programs look.
            self.assertNotIn("libSDL3", cache)
        else:
            for library in SDL_LIBRARIES:
                self.assertIn(library, cache)

    def test_skin_kit_works_on_paths_from_any_folder(self):
        if INSTALLED == "deb":
            # On the PATH, as a link into the program folder.
            self.assertEqual(os.path.realpath("/usr/bin/nalvu-skin"), "/usr/lib/nalvu/nalvu-skin")
            tool = "nalvu-skin"
        else:
            tool = os.path.join(self.program_dir, "nalvu-skin")
        work = tempfile.mkdtemp(prefix="nalvu-skin-work-")
        self.addCleanup(shutil.rmtree, work, True)
        env = dict(os.environ, PATH="/usr/bin:/bin")

        def run(*args):
            return subprocess.run([tool, *args], cwd=work, env=env, capture_output=True, text=True, timeout=120)
        for args in (["check", "Chibi"], ["export", "Chibi", "skin/Nappi"], ["check", "skin/Nappi.nvk"]):
            result = run(*args)
            self.assertEqual(result.returncode, 0, f"{args}: {result.stdout}{result.stderr}")
        self.assertTrue(os.path.isfile(os.path.join(work, "skin", "Nappi", "paikka", "1.png")))
        self.assertEqual(run("check", "nowhere").returncode, 2)

    def launch(self, session, settings=None, from_elsewhere=False, extra_env=None):
        """Starts the installed program as a user would: from its desktop
        entry (its Exec command in its Path folder), or with from_elsewhere
        by its command in some other folder, as from a terminal. PATH holds
        only the system's folders. User storage goes to a scratch XDG_DATA_HOME."""
        data_home = tempfile.mkdtemp(prefix="nalvu-data-")
        self.addCleanup(shutil.rmtree, data_home, True)
        if settings is not None:
            storage = os.path.join(data_home, "Kivikorento", "Nalvu")
            os.makedirs(storage)
            with open(os.path.join(storage, "mem.nvk"), "wb") as f:
                f.write(settings)
        env = dict(session.env, XDG_DATA_HOME=data_home, SDL_AUDIO_DRIVER="dummy", PATH="/usr/bin:/bin")
        env.update(extra_env or {})
        if INSTALLED == "archive":
            command, cwd = [os.path.join(self.program_dir, "nalvu")], data_home
        elif from_elsewhere and INSTALLED == "deb":
            command, cwd = ["nalvu"], data_home
        else:
            command, cwd = shlex.split(self.entry["Exec"]), self.entry["Path"]
        log = open(os.path.join(data_home, "nalvu.log"), "w+b")
        self.addCleanup(log.close)
        proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT)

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

    def landed_window(self, session, proc, size, output):
        """The geometry of the program's companion window once it has the
        frame's size and stands on the ground line. (The launchers exec the
        program, so it keeps the started process's id.)"""
        ground = session.height - 150
        try:
            window = session.find_window("Nalvu", pid=proc.pid)
            return session.wait_geometry(window, lambda g: g[2:] == size and g[1] == ground,
                                         f"a {size[0]} x {size[1]} window on the ground")
        except AssertionError as e:
            raise AssertionError(f"{e}; output:\n{output()}")

    def screenshot(self, session, name):
        folder = tempfile.mkdtemp(prefix="nalvu-shot-")
        self.addCleanup(shutil.rmtree, folder, True)
        shot = session.screenshot(os.path.join(folder, name))
        if SCREENSHOT_DIR:
            os.makedirs(SCREENSHOT_DIR, exist_ok=True)
            shutil.copy(shot, os.path.join(SCREENSHOT_DIR, f"{INSTALLED}-{name}"))
        return shot

    def assert_dog_drawn(self, session, window, shot):
        _, _, w, h = window
        dog = drawn_pixels(shot, window)
        self.assertGreater(dog, w * h // 10, "the dog should be drawn in its window")
        self.assertLess(dog, w * h, "the transparent part of the frame should show the desktop")

    def test_installed_program_shows_the_dog(self):
        session = XSession()
        self.addCleanup(session.close)
        # Menu closed, so nothing but the desktop is behind the dog.
        proc, output = self.launch(session, settings=b"1\n0\n0\n0\nTavallinen\n")
        window = self.landed_window(session, proc, DOG_SIZE, output)
        self.assert_dog_drawn(session, window, self.screenshot(session, "dog.png"))
        proc.terminate()
        self.assertEqual(proc.wait(10), 0, output())

    def test_installed_program_shows_its_tray_icon_in_a_tray_host(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.skipTest("needs a D-Bus session: run under dbus-run-session")
        if not shutil.which("trayer"):
            self.skipTest("needs the tray host trayer")
        session = XSession(compositor=False)
        self.addCleanup(session.close)
        start_tray_host(session)
        proc, output = self.launch(session, settings=b"1\n0\n0\n0\nTavallinen\n", from_elsewhere=True)
        window = self.landed_window(session, proc, DOG_SIZE, output)
        scratch = tempfile.mkdtemp(prefix="nalvu-tray-")
        self.addCleanup(shutil.rmtree, scratch, True)
        tray_icon_drawn(session, find_tray_icon(session, proc.pid), os.path.join(scratch, "tray.png"))
        # The dog may have walked on while the tray was looked at: where it is now.
        window = session.wait_geometry(session.find_window("Nalvu", pid=proc.pid), lambda g: g[2:] == DOG_SIZE,
                                       f"a {DOG_SIZE[0]} x {DOG_SIZE[1]} window")
        self.assert_dog_drawn(session, window, self.screenshot(session, "tray.png"))
        proc.terminate()
        self.assertEqual(proc.wait(10), 0, output())

    def test_skin_in_the_skin_folder_is_listed_and_drawn(self):
        skin_dir = os.path.join(self.program_dir, "skin")
        # The packages come with the folder; leave it as it was found.
        if os.path.isdir(skin_dir):
            self.addCleanup(shutil.rmtree, os.path.join(skin_dir, "Testi"), True)
            self.addCleanup(os.remove, os.path.join(skin_dir, "Testi.nvk"))
        else:
            self.addCleanup(shutil.rmtree, skin_dir, True)
        write_skin(self.program_dir, "Testi", resting_states(), blob_frame(*FIXTURE_SIZE, RED, BOX))

        # Tall enough that the open menu, placed from the screen's middle,
        # ends above the ground line where the companion lands.
        session = XSession(height=1080)
        self.addCleanup(session.close)
        # The saved skin name selects only a skin that the menu lists, so the
        # fixture's frames on screen show it was both listed and loaded. The
        # menu is open, showing the name in its skin drop-down.
        proc, output = self.launch(session, settings=b"1\n0\n1\n0\nTesti\n", from_elsewhere=True)
        x, y, _, _ = self.landed_window(session, proc, FIXTURE_SIZE, output)
        session.find_window("Nalvun asetukset", pid=proc.pid)
        shot = self.screenshot(session, "skin.png")
        red = count_colour(shot, (x + BOX[0], y + BOX[1], BOX[2], BOX[3]), RED)
        self.assertEqual(red, BOX[2] * BOX[3], "the skin's frames should be on screen")
        proc.terminate()
        self.assertEqual(proc.wait(10), 0, output())


if __name__ == "__main__":
    unittest.main()
