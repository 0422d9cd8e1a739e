"""The Windows zip (scripts/build-windows): it unpacks into one folder
(NALVU_WINDOWS_FOLDER) with a README and the licences, Nalvu's own too; its
nalvu.exe runs under Wine on a private X server and shows the dog in a
window "Nalvu" the size of a built-in frame, with the desktop showing
around it, and reads its settings from the user's application data. Needs
only what is in the zip: no DLL from elsewhere. A second start hands over
to the running one, which shows its settings; a killed one leaves no lock;
--autostart on|off sets and removes the user's Run entry. Its nalvu-skin.exe
exports, checks, draws, installs (a folder and a .zip), lists and removes
skins in the user's application data. With walking on windows switched on,
under a window manager, the dog lands on a Windows program's window, rides
along when it is moved and falls when it closes. A double-click on the dog
opens the settings, also when its first press changes the dog's picture
under the second."""

import getpass
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import (ScreenReader, XSession, ask_to_close, blob_frame, drawn_pixels,  # noqa: E402
                       resting_states, standing_box, wait_for, write_skin)

ZIP = os.environ.get("NALVU_WINDOWS_ZIP", "dist/nalvu-1.0.0-windows-x64.zip")
FOLDER = os.environ.get("NALVU_WINDOWS_FOLDER", "nalvu-1.0.0-windows-x64")
# A fresh Wine prefix to share with the installer's test (scripts/build-windows
# makes one for both); otherwise one of the test's own.
SHARED_PREFIX = os.environ.get("NALVU_WINE_PREFIX", "")
DOG_SIZE = (120, 112)
# On top, no sound, menu closed, the first built-in skin.
SETTINGS = b"1\n0\n0\n0\nTavallinen\n"
# A fixture dog: a green box in the middle of its frame.
FIXTURE_W, FIXTURE_H = 60, 50
BOX = (10, 8, 40, 34)
FIXTURE_CENTRE = (BOX[0] + BOX[2] // 2, BOX[1] + BOX[3] // 2)
GREEN = (40, 160, 60)
# How many double-clicks are tried; all but one must open the settings.
DOUBLE_CLICKS = 6


def wine_env(session, scratch):
    """Wine's environment for a test on `session`: the shared prefix, or a
    new one in the folder `scratch`, quiet, with no sound device and no DLL
    from elsewhere (only what the zip or the installer brings)."""
    prefix = SHARED_PREFIX or os.path.join(scratch, "wineprefix")
    env = dict(session.env, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               SDL_AUDIO_DRIVER="dummy")
    env.pop("WINEPATH", None)
    if not SHARED_PREFIX:
        subprocess.run(["wineboot", "-i"], env=env, capture_output=True, check=True)
    return env


def write_settings(env, settings):
    """Writes the settings file mem.nvk with `settings` into the user's
    roaming application data in env's Wine prefix; returns that folder."""
    storage = os.path.join(env["WINEPREFIX"], "drive_c", "users", getpass.getuser(), "AppData", "Roaming",
                           "Kivikorento", "Nalvu")
    os.makedirs(storage, exist_ok=True)
    with open(os.path.join(storage, "mem.nvk"), "wb") as f:
        f.write(settings)
    return storage


class WindowsZipTest(unittest.TestCase):
    def unpack(self):
        """The zip unpacked into a scratch folder; returns its one folder."""
        unpacked = tempfile.mkdtemp(prefix="nalvu-zip-")
        self.addCleanup(shutil.rmtree, unpacked, True)
        with zipfile.ZipFile(ZIP) as z:
            self.assertEqual({name.split("/")[0] for name in z.namelist()}, {FOLDER}, "one folder at the top")
            z.extractall(unpacked)
        return os.path.join(unpacked, FOLDER)

    def start_nalvu(self, folder, env):
        """Starts the zip's nalvu.exe under Wine, its output into a log in
        `folder`; it and Wine's server end with the test. Returns the
        process and the log."""
        log = open(os.path.join(folder, "nalvu.log"), "w+b")
        self.addCleanup(log.close)
        proc = subprocess.Popen(["wine", "nalvu.exe"], cwd=folder, env=env, stdout=log, stderr=subprocess.STDOUT)

        def stop():
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        self.addCleanup(stop)
        return proc, log

    def test_a_double_click_on_the_dog_opens_the_settings_under_wine(self):
        # A still dog whose first press changes its picture: only standing
        # shows the box in the middle; hanging, falling and landing show a
        # small one in the corner, so the second press, 150 ms later, falls
        # where the window shown since is transparent.
        folder = self.unpack()
        corner = blob_frame(FIXTURE_W, FIXTURE_H, GREEN, (0, 0, 12, 10))
        write_skin(folder, "Testi", resting_states(), {None: blob_frame(FIXTURE_W, FIXTURE_H, GREEN, BOX),
                                                        "roikkuu": corner, "putoo": corner, "platsahtaa": corner})
        session = XSession()
        self.addCleanup(session.close)
        env = wine_env(session, folder)
        write_settings(env, b"1\n0\n0\n0\nTesti\n")
        self.start_nalvu(folder, env)
        reader = ScreenReader(session.display)
        self.addCleanup(reader.close)

        def dog_window():
            return next((w for w in session.windows("Nalvu")
                         if (session.geometry(w) or (0, 0, 0, 0))[2:] == (FIXTURE_W, FIXTURE_H)), None)
        dog = wait_for(dog_window, "the fixture dog", timeout=60, seen=session.describe_windows)

        def standing():
            return standing_box(reader, session.geometry(dog), session.height - 150, FIXTURE_CENTRE, GREEN)
        opened = 0
        for _ in range(DOUBLE_CLICKS):
            where = wait_for(standing, "the dog to stand", seen=session.describe_windows)
            session.xdotool("mousemove", "--sync", *where)
            session.xdotool("click", "--repeat", 2, "--delay", 150, 1)
            try:
                wait_for(lambda: session.windows("Nalvun asetukset"), "the settings to open", timeout=4)
            except AssertionError:
                continue
            opened += 1
            ask_to_close(session.display, session.windows("Nalvun asetukset")[0])
            wait_for(lambda: not session.windows("Nalvun asetukset"), "the settings to close",
                     seen=session.describe_windows)
            # Off the dog: a pointer resting on it hides the box it looks for.
            session.xdotool("mousemove", "--sync", 5, 5)
        print(f"under Wine: {opened} of {DOUBLE_CLICKS} double-clicks opened the settings", file=sys.stderr)
        self.assertGreaterEqual(opened, DOUBLE_CLICKS - 1)


    def test_nalvu_exe_shows_the_dog_under_wine(self):
        folder = self.unpack()
        for name in ("nalvu.exe", "nalvu-skin.exe", "README.txt", os.path.join("licences", "Nalvu.txt"),
                     os.path.join("licences", "SDL3.txt"), os.path.join("licences", "zlib.txt")):
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)

        session = XSession()
        self.addCleanup(session.close)
        env = wine_env(session, folder)
        prefix = env["WINEPREFIX"]
        # Settings live in the user's roaming application data.
        roaming = os.path.join(prefix, "drive_c", "users", getpass.getuser(), "AppData", "Roaming")
        self.assertTrue(os.path.isdir(roaming), roaming)
        write_settings(env, SETTINGS)

        proc, log = self.start_nalvu(folder, env)

        def output():
            log.flush()
            log.seek(0)
            return log.read().decode("utf-8", "replace")

        # Wine's windows may belong to a process other than the one started
        # here, so they are found by their exact title and map state alone.
        seen = []

        def dog_window():
            seen[:] = [session.geometry(w) for w in session.windows("Nalvu")]
            return next((g for g in seen if g and g[2:] == DOG_SIZE), None)
        try:
            wait_for(dog_window, "a viewable 120 x 112 window 'Nalvu'", timeout=60,
                     seen=lambda: f"geometries {seen}; {session.describe_windows()}")
        except AssertionError as e:
            raise AssertionError(f"{e}; output:\n{output()}")
        self.assertIsNone(proc.poll(), output())

        # The dog moves, and Wine may draw a step behind the window's
        # position: accept a screenshot taken while the window stood still.
        counts = []

        def dog_on_screen():
            before = dog_window()
            shot = session.screenshot(os.path.join(folder, "shot.png"))
            if not before or dog_window() != before:
                return None
            _, _, w, h = before
            dog = drawn_pixels(shot, before)
            counts.append(dog)
            return w * h // 10 < dog < w * h
        try:
            wait_for(dog_on_screen, "the dog drawn in its window, with the desktop around it", interval=0.3)
        except AssertionError as e:
            raise AssertionError(f"{e}; pixels other than the desktop's: {counts[-5:]} of "
                                 f"{DOG_SIZE[0] * DOG_SIZE[1]}; output:\n{output()}")
        # The settings came from the user storage: the menu stays closed,
        # where a first start would open it.
        self.assertEqual(session.windows("Nalvun asetukset"), [], "the settings file should keep the menu closed")

        # A second start hands over: the running one shows its settings.
        second = subprocess.run(["wine", "nalvu.exe"], cwd=folder, env=env, capture_output=True, timeout=120)
        self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
        wait_for(lambda: session.windows("Nalvun asetukset"), "the running Nalvu to show its settings",
                 seen=session.describe_windows)
        self.assertEqual(len(session.windows("Nalvu")), 1, "one dog only")

        # Killed outright, it leaves no lock behind: the next start runs.
        proc.kill()
        proc.wait()
        wait_for(lambda: not session.windows("Nalvu"), "the killed Nalvu's windows to go", timeout=60,
                 seen=session.describe_windows)
        again = subprocess.Popen(["wine", "nalvu.exe"], cwd=folder, env=env, stdout=log, stderr=subprocess.STDOUT)

        def stop_again():
            if again.poll() is None:
                again.kill()
                again.wait()
        self.addCleanup(stop_again)
        wait_for(dog_window, "the next start's dog", timeout=60, seen=session.describe_windows)
        self.assertIsNone(again.poll(), output())

        # Starting at login: the user's Run entry.
        def run_entry():
            return subprocess.run(["wine", "reg", "query", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run",
                                   "/v", "Nalvu"], env=env, capture_output=True, text=True)
        self.assertNotEqual(run_entry().returncode, 0)
        on = subprocess.run(["wine", "nalvu.exe", "--autostart", "on"], cwd=folder, env=env, capture_output=True,
                            timeout=120)
        self.assertEqual(on.returncode, 0, on.stdout + on.stderr)
        entry = run_entry()
        self.assertEqual(entry.returncode, 0, entry.stdout + entry.stderr)
        self.assertIn("nalvu.exe", entry.stdout.lower())
        off = subprocess.run(["wine", "nalvu.exe", "--autostart", "off"], cwd=folder, env=env, capture_output=True,
                             timeout=120)
        self.assertEqual(off.returncode, 0, off.stdout + off.stderr)
        self.assertNotEqual(run_entry().returncode, 0)

        self.skin_kit(folder, env, roaming)

    def test_the_dog_walks_on_a_windows_programs_window(self):
        session = XSession(window_manager=True)
        self.addCleanup(session.close)
        # A dog that only stands and drops, 60 x 50 with its feet 8 rows above
        # the frame's bottom, so that it stays where it is put.
        folder = self.unpack()
        env = wine_env(session, folder)
        storage = write_settings(env, b"1\n0\n0\n0\nTesti\n")
        write_skin(folder, "Testi", resting_states(), blob_frame(60, 50, (40, 160, 60), (10, 8, 40, 34)))
        walk = os.path.join(storage, "walk_on_windows.nvk")
        with open(walk, "w") as f:
            f.write("on\n")
        # A shared prefix goes on to the installer's test: walking goes off again.
        self.addCleanup(lambda: os.path.exists(walk) and os.remove(walk))

        # Wine's notepad, 600 x 150, its frame's top edge below the dog's start.
        notepad = subprocess.Popen(["wine", "notepad"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (notepad.kill(), notepad.wait()))
        client = wait_for(lambda: (session.windows("Untitled - Notepad") or [None])[0], "Wine's notepad",
                          timeout=60, seen=session.describe_windows)
        frame = session.toplevel(client)
        session.xdotool("windowsize", "--sync", client, 600, 150)
        session.xdotool("windowmove", "--sync", frame, 400, 500)
        # Wine places the frame by its own count of the decoration: near there.
        fx, top, _, _ = session.wait_geometry(frame, lambda g: 450 <= g[1] <= 520, "notepad moved down")

        proc = subprocess.Popen(["wine", "nalvu.exe"], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (proc.kill(), proc.wait()))

        def dog():
            found = [g for g in map(session.geometry, session.windows("Nalvu")) if g and g[2:] == (60, 50)]
            return found[0] if found else None

        # Wine counts a frame a few pixels taller than the window manager draws.
        def on_edge(edge):
            return lambda: (lambda g: g if g and abs(g[1] + g[3] - edge) <= 4 else None)(dog())
        x, y, _, _ = wait_for(on_edge(top), f"the dog to land on notepad's top edge at {top}", timeout=60,
                              seen=lambda: f"dog at {dog()}")

        session.xdotool("windowmove", "--sync", frame, fx + 120, top - 60)
        session.wait_geometry(frame, lambda g: g[1] < top - 40, "notepad moved up")
        moved_x, moved_top, _, _ = session.geometry(frame)
        wait_for(lambda: (lambda g: g and g[:2] == (x + moved_x - fx, y + moved_top - top))(dog()),
                 "the dog to ride along", seen=lambda: f"dog at {dog()}, from ({x}, {y}); the window from "
                                                       f"({fx}, {top}) to ({moved_x}, {moved_top})")

        notepad.kill()
        subprocess.run(["wine", "taskkill", "/im", "notepad.exe", "/f"], env=env, capture_output=True)
        # The ground line is 150 above the bottom of the 1280 x 720 screen.
        wait_for(lambda: (lambda g: g and 570 <= g[1] < 580)(dog()), "the dog to fall to the ground line",
                 seen=lambda: f"dog at {dog()}")
        self.assertIsNone(proc.poll())


    def skin_kit(self, folder, env, roaming):
        """nalvu-skin.exe on the user's %APPDATA% skin folder, in a console."""
        def kit(*args):
            result = subprocess.run(["wine", "nalvu-skin.exe", *args], cwd=folder, env=env, capture_output=True,
                                    timeout=120)
            return result.returncode, (result.stdout + result.stderr).decode("utf-8", "replace")

        skins = os.path.join(roaming, "Kivikorento", "Nalvu", "skin")
        steps = [
            # what is done, the status, a text the output holds
            (("export", "Tavallinen", "Koira"), 0, ""),
            (("check", "Koira.nvk"), 0, ""),
            (("sheet", "Koira.nvk", "koira.png"), 0, ""),
            (("install", "Koira"), 0, "Koira"),
            (("list",), 0, "Koira"),
            (("install", "Koira"), None, "installed already"),
            (("remove", "Koira"), 0, "Koira"),
            (("install", "Koira.zip"), 0, "Koira"),
            (("remove", "Koira"), 0, "Koira"),
            (("remove", "Tavallinen"), None, "built into Nalvu"),
        ]
        for args, status, text in steps:
            if args == ("install", "Koira.zip"):
                with zipfile.ZipFile(os.path.join(folder, "Koira.zip"), "w") as z:
                    z.write(os.path.join(folder, "Koira.nvk"), "Koira.nvk")
                    for base, _, files in os.walk(os.path.join(folder, "Koira")):
                        for name in files:
                            path = os.path.join(base, name)
                            z.write(path, os.path.relpath(path, folder).replace(os.sep, "/"))
            code, out = kit(*args)
            shown = "nalvu-skin " + " ".join(args)
            if status is None:
                self.assertNotEqual(code, 0, f"{shown}: {out}")
            else:
                self.assertEqual(code, status, f"{shown}: {out}")
            self.assertIn(text, out, shown)
            if args == ("sheet", "Koira.nvk", "koira.png"):
                with open(os.path.join(folder, "koira.png"), "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
            if args[0] == "install" and status == 0:
                self.assertTrue(os.path.isfile(os.path.join(skins, "Koira.nvk")), shown)
                self.assertTrue(os.path.isdir(os.path.join(skins, "Koira")), shown)
            if args[0] == "remove" and status == 0:
                self.assertFalse(os.path.exists(os.path.join(skins, "Koira")), shown)


if __name__ == "__main__":
    unittest.main()
