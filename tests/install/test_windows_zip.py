"""The Windows zip (scripts/build-windows): unpacked into a scratch folder,
its nalvu.exe runs under Wine on a private X server and shows the dog in a
window "Nalvu" the size of a built-in frame, with the desktop showing
around it, and reads its settings from the user's application data. Needs
only what is in the zip: no DLL from elsewhere. A second start hands over
to the running one, which shows its settings; a killed one leaves no lock;
--autostart on|off sets and removes the user's Run entry. With walking on
windows switched on, under a window manager, the dog lands on a Windows
program's window, rides along when it is moved and falls when it closes."""

import getpass
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import XSession, blob_frame, drawn_pixels, resting_states, wait_for, write_skin  # noqa: E402

ZIP = os.environ.get("NALVU_WINDOWS_ZIP", "dist/nalvu-windows-x64.zip")
DOG_SIZE = (120, 112)
# On top, no sound, menu closed, the first built-in skin.
SETTINGS = b"1\n0\n0\n0\nTavallinen\n"


class WindowsZipTest(unittest.TestCase):
    def unpack(self, session, settings):
        """The zip unpacked into a scratch folder with a Wine prefix of its
        own on `session`, whose user settings folder holds mem.nvk with
        `settings`; returns the folder, the environment and that settings folder."""
        folder = tempfile.mkdtemp(prefix="nalvu-zip-")
        self.addCleanup(shutil.rmtree, folder, True)
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(folder)
        self.assertTrue(os.path.isfile(os.path.join(folder, "nalvu.exe")))
        prefix = os.path.join(folder, "wineprefix")
        env = dict(session.env, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                   SDL_AUDIO_DRIVER="dummy")
        env.pop("WINEPATH", None)  # the DLLs must come from the zip
        subprocess.run(["wineboot", "-i"], env=env, capture_output=True, check=True)
        self.addCleanup(subprocess.run, ["wineserver", "-k"], env=env, capture_output=True)
        # Settings live in the user's roaming application data.
        roaming = os.path.join(prefix, "drive_c", "users", getpass.getuser(), "AppData", "Roaming")
        self.assertTrue(os.path.isdir(roaming), roaming)
        storage = os.path.join(roaming, "Kivikorento", "Nalvu")
        os.makedirs(storage)
        with open(os.path.join(storage, "mem.nvk"), "wb") as f:
            f.write(settings)
        return folder, env, storage

    def test_nalvu_exe_shows_the_dog_under_wine(self):
        session = XSession()
        self.addCleanup(session.close)
        folder, env, _ = self.unpack(session, SETTINGS)

        log = open(os.path.join(folder, "nalvu.log"), "w+b")
        self.addCleanup(log.close)
        proc = subprocess.Popen(["wine", "nalvu.exe"], cwd=folder, env=env, stdout=log, stderr=subprocess.STDOUT)

        def stop():
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        self.addCleanup(stop)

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
    def test_the_dog_walks_on_a_windows_programs_window(self):
        session = XSession(window_manager=True)
        self.addCleanup(session.close)
        # A dog that only stands and drops, 60 x 50 with its feet 8 rows above
        # the frame's bottom, so that it stays where it is put.
        folder, env, storage = self.unpack(session, b"1\n0\n0\n0\nTesti\n")
        write_skin(folder, "Testi", resting_states(), blob_frame(60, 50, (40, 160, 60), (10, 8, 40, 34)))
        with open(os.path.join(storage, "walk_on_windows.nvk"), "w") as f:
            f.write("on\n")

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


if __name__ == "__main__":
    unittest.main()
