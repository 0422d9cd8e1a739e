"""End to end, as a user keeps Nalvu all day: a first run says nothing on
the terminal; a second start hands over to the running Nalvu, which shows
its settings, and no lock outlives a killed one; without a sound device it
says so once; `--autostart on|off` writes
and removes the login entry without starting the dog; on a screen the
desktop scales by 2 the dog and its settings are drawn twice as large,
pixel for pixel, and still land and take clicks where they should."""

import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, XSession, find_tray_icon, start_tray_host, wait_for  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
LAYOUT = os.environ.get("NALVU_MENU_LAYOUT", "nalvu_menu_layout")
MENU_CLOSED = b"1\n0\n0\n0\nTavallinen\n"  # on top, no sound, menu closed
MENU_OPEN = b"1\n0\n1\n0\nTavallinen\n"
SOUND_ON = b"1\n1\n0\n0\nTavallinen\n"
GLIB_LINE = re.compile(r"^\(nalvu(-bin)?:\d+\): [\w-]+-(WARNING|CRITICAL|Message|DEBUG|INFO) \*\*: ")


class DailyUseTest(unittest.TestCase):
    def session(self, **kwargs):
        session = XSession(compositor=False, **kwargs)
        self.addCleanup(session.close)
        return session

    def nalvu(self, session, **kwargs):
        nalvu = Nalvu(session, BINARY, **kwargs)
        self.addCleanup(nalvu.close)
        return nalvu

    def test_a_first_run_says_nothing(self):
        s = self.session()
        if os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            start_tray_host(s)  # as on a desktop: no complaint about a missing tray
        nalvu = self.nalvu(s, args=())  # no settings file, not verbose
        dog = nalvu.find_window("Nalvu")
        if os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            find_tray_icon(s, nalvu.pid)
        x, y, w, h = s.wait_geometry(dog, lambda g: g[1] >= s.height - 150, "the dog to land")
        s.click(x + w // 2, y + h // 2)  # each press and release is a diagnostic
        time.sleep(1)
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())
        # The tray's toolkit has its own say on some hosts, in its own form
        # ("(nalvu:PID): Gdk-CRITICAL **: ..."); Nalvu's lines have no such head.
        own = [line for line in nalvu.output().splitlines() if line and not GLIB_LINE.match(line)]
        self.assertEqual(own, [], "a first run should print nothing:\n" + nalvu.output())

    def test_a_second_start_shows_the_running_ones_settings(self):
        s = self.session()
        first = self.nalvu(s, settings=MENU_CLOSED)
        first.find_window("Nalvu")
        menu = first.find_window("Nalvun asetukset", viewable=False)
        self.assertFalse(s.is_viewable(menu))

        second = subprocess.run([first.binary], cwd=first.folder, env=first.env, capture_output=True, text=True,
                                timeout=30)
        self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
        wait_for(lambda: s.is_viewable(menu), "the running Nalvu to show its settings", seen=s.describe_windows)
        self.assertEqual(len(s.windows("Nalvu")), 1, "one dog only")
        self.assertIsNone(first.proc.poll())

        # Killed outright, it leaves no lock behind: the next start runs.
        first.proc.kill()
        first.proc.wait()
        again = self.nalvu(s, settings=MENU_CLOSED, folder=first.folder)
        again.find_window("Nalvu")
        self.assertIsNone(again.proc.poll())

    def test_without_a_sound_device_it_says_so_once(self):
        s = self.session()
        folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
        # SDL's disk driver cannot open its file in a folder that is not
        # there: a playback device that will not open.
        nalvu = self.nalvu(s, settings=SOUND_ON, folder=folder,
                           extra_env={"SDL_AUDIO_DRIVER": "disk",
                                      "SDL_AUDIO_DISK_OUTPUT_FILE": os.path.join(folder, "none", "out.raw")})
        dog = nalvu.find_window("Nalvu")
        s.wait_geometry(dog, lambda g: g[1] >= s.height - 150, "the dog to land")
        # Landing plays the thump: the first try.
        wait_for(lambda: "Could not open audio stream" in nalvu.output(), "Nalvu to find no sound device")
        # Some hundred passes of the main loop later, and a behaviour or two.
        time.sleep(8)
        self.assertIsNone(nalvu.proc.poll())
        lines = [line for line in nalvu.output().splitlines() if "Could not open audio stream" in line]
        self.assertEqual(len(lines), 1, nalvu.output())

    def test_autostart_on_and_off(self):
        folder = tempfile.mkdtemp(prefix="nalvu-autostart-")
        self.addCleanup(subprocess.run, ["rm", "-rf", folder])
        config = os.path.join(folder, "config")
        entry = os.path.join(config, "autostart", "nalvu.desktop")
        # No display at all: the dog is not started.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(folder, "data"))
        env.pop("NALVU_LAUNCHER", None)

        def nalvu(*args):
            return subprocess.run([BINARY, *args], env=env, capture_output=True, text=True, timeout=30)

        on = nalvu("--autostart", "on")
        self.assertEqual(on.returncode, 0, on.stderr)
        self.assertIn(entry, on.stdout)
        with open(entry) as f:
            text = f.read()
        self.assertIn("\nExec=" + os.path.realpath(BINARY) + "\n", text)
        self.assertIn("\nPath=" + os.path.dirname(os.path.realpath(BINARY)) + "\n", text)

        off = nalvu("--autostart", "off")
        self.assertEqual(off.returncode, 0, off.stderr)
        self.assertIn(entry, off.stdout)
        self.assertFalse(os.path.exists(entry))

        bad = nalvu("--autostart", "maybe")
        self.assertEqual(bad.returncode, 2)
        self.assertIn("Usage: nalvu", bad.stderr)

        # A file where the folder should be.
        os.rmdir(os.path.join(config, "autostart"))
        with open(os.path.join(config, "autostart"), "w") as f:
            f.write("")
        stuck = nalvu("--autostart", "on")
        self.assertEqual(stuck.returncode, 1)
        self.assertIn(os.path.join(config, "autostart"), stuck.stderr)

    def menu_layout(self):
        return json.loads(subprocess.run([LAYOUT], capture_output=True, text=True, check=True).stdout)

    def blocky(self, shot, rect):
        """Pixels inside rect (x, y, w, h) that differ from the top-left pixel
        of their 2 x 2 block: none when every pixel of the art became a
        sharp 2 x 2 square (rect starts on even coordinates)."""
        x, y, w, h = rect
        crop = shot + ".crop.png"
        subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", crop], check=True)
        back = shot + ".back.png"
        subprocess.run(["convert", crop, "-sample", "50%", "-sample", "200%", back], check=True)
        out = subprocess.run(["compare", "-metric", "AE", crop, back, "null:"], capture_output=True, text=True)
        return int(float(out.stderr.split()[0]))

    def test_a_dense_screen_draws_the_dog_and_menu_at_twice_the_size(self):
        # A screen as a dense laptop's; the menu window keeps the place it
        # was made at (the screen's middle) where no window manager moves it.
        s = self.session(width=2560, height=1440)
        subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 192\n", text=True, env=s.env, check=True)
        nalvu = self.nalvu(s, settings=MENU_OPEN)
        dog = nalvu.find_window("Nalvu")
        menu = nalvu.find_window("Nalvun asetukset")
        s.wait_geometry(dog, lambda g: g[2:] == (240, 224), "the dog at twice its 120 x 112")
        mx, my, mw, mh = s.wait_geometry(menu, lambda g: g[2:] == (464, 700), "the menu at twice its 232 x 350")
        # The ground line is 150 of the dog's pixels above the bottom, as at
        # scale 1: the screen is 360 of them high.
        ground = 2 * (s.height // 2 - 150)
        x, y, w, h = s.wait_geometry(dog, lambda g: g[1] >= ground, "the dog to land")
        self.assertEqual(y, ground)

        shot = s.screenshot(os.path.join(nalvu.folder, "menu.png"))
        self.keep(shot, "menu")
        # The dog is kept above other windows, its own menu too: only the part
        # of the menu above the landed dog shows the menu's own pixels.
        self.assertEqual(self.blocky(shot, (mx, my, mw, min(mh, (y - my) // 2 * 2))), 0, "the menu should be sharp")

        # A click lands on the control drawn under it: "Sulje valikko".
        bx, by, bw, bh = self.menu_layout()["close_menu"]
        s.click(mx + 2 * (bx + bw // 2), my + 2 * (by + bh // 2))
        wait_for(lambda: not s.is_viewable(menu), "the menu's own close button to close it", seen=s.describe_windows)

        # The dog, no longer under the menu.
        time.sleep(0.5)
        rect = s.wait_geometry(dog)
        shot = s.screenshot(os.path.join(nalvu.folder, "dog.png"))
        self.keep(shot, "dog")
        self.assertEqual(self.blocky(shot, rect), 0, "the dog should be sharp")
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def keep(self, shot, name):
        """Keeps a screenshot where NALVU_KEEP_SHOTS says, to look at."""
        folder = os.environ.get("NALVU_KEEP_SHOTS")
        if folder:
            subprocess.run(["cp", shot, os.path.join(folder, f"dense-{name}.png")], check=True)


if __name__ == "__main__":
    unittest.main()
