"""End to end: on a tray host that embeds X windows (trayer), Nalvu docks an
icon window of its own that shows the skin's resting frame, without loading a
toolkit for it. A click on it opens Nalvu's own pop-up menu: its "Avaa
valikko" entry opens the settings window, its "Käynnistä kirjautuessa" entry
turns starting at login on and off, "Kävele ikkunoiden päällä" turns walking
on windows on, and its "Sulje Nalvu" entry ends the
program with status 0. The pop-up closes on Escape and on a press outside it,
and the icon docks again into a tray host that restarts. A tray that offers
a visual with alpha gets an icon window of that visual. On a desktop with no
tray at all no toolkit is loaded, and a tray host that starts later gets the
icon."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, XSession, find_tray_icon, start_tray_host, tray_icon_drawn, wait_for  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
ALPHA_TRAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "alpha_tray.py")
ROW_HEIGHT, BORDER = 24, 3  # the pop-up's rows, as it draws them


def coloured_pixels(shot, rect):
    """Pixels inside rect (x, y, w, h) of a screenshot that are not black."""
    x, y, w, h = rect
    text = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "txt:-"],
                          capture_output=True, text=True, check=True).stdout
    return sum(1 for line in text.splitlines()[1:] if "#000000" not in line)


def mapped(pid, name):
    with open(f"/proc/{pid}/maps") as maps:
        return any(name in line for line in maps)


class TrayTest(unittest.TestCase):
    def setUp(self):
        self.session = XSession(compositor=False)
        self.addCleanup(self.session.close)
        self.tray_host = start_tray_host(self.session)
        # Menu closed at start, sound off.
        self.nalvu = Nalvu(self.session, BINARY, settings=b"1\n0\n0\n0\nTavallinen\n")
        self.addCleanup(self.nalvu.close)

    def shown_menus(self):
        """Nalvu's viewable pop-up menu windows."""
        s = self.session
        return [w for w in s.search(pid=self.nalvu.pid)
                if s.is_viewable(w) and "_NET_WM_WINDOW_TYPE_POPUP_MENU" in s.window_type(w)]

    def open_tray_menu(self, icon):
        """Clicks the icon and waits for its pop-up menu; returns the menu window."""
        s = self.session
        s.xdotool("mousemove", "--window", icon, 12, 12)
        s.xdotool("click", 1)
        return wait_for(lambda: next(iter(self.shown_menus()), None), "the tray icon's menu after a click",
                        seen=s.describe_windows)

    def wait_closed(self, popup):
        wait_for(lambda: not self.session.is_viewable(popup), "the tray icon's menu to close",
                 seen=self.session.describe_windows)

    def choose(self, icon, *keys):
        """Opens the icon's menu, picks an entry with the keys and waits for the
        menu to close."""
        popup = self.open_tray_menu(icon)
        self.session.xdotool("key", *keys)
        self.wait_closed(popup)

    def test_entries_by_key_and_by_pointer(self):
        s = self.session
        icon = find_tray_icon(s, self.nalvu.pid)
        dog = self.nalvu.find_window("Nalvu")
        menu = self.nalvu.find_window("Nalvun asetukset", viewable=False)
        self.assertFalse(s.is_viewable(menu))
        self.assertFalse(mapped(self.nalvu.pid, "libgtk-3"), "the own tray icon should need no toolkit")

        # The icon is docked in the tray at the top right and shows the resting frame.
        ix, iy, iw, ih = s.wait_geometry(icon)
        self.assertGreaterEqual(ix, s.width - 100)
        self.assertLess(iy + ih, 40)
        self.assertGreaterEqual(min(iw, ih), 16)
        tray_icon_drawn(s, icon, os.path.join(self.nalvu.folder, "tray.png"))

        # "Avaa valikko", the first entry.
        self.choose(icon, "Down", "Return")
        wait_for(lambda: s.is_viewable(menu), "'Avaa valikko' to open the settings window", seen=s.describe_windows)
        # Opening it again while it is shown changes nothing.
        self.choose(icon, "Down", "Return")
        time.sleep(0.3)
        self.assertTrue(s.is_viewable(menu))
        self.assertIsNone(self.nalvu.proc.poll())
        self.assertTrue(s.is_viewable(dog))

        # "Käynnistä kirjautuessa", the second entry, writes the autostart
        # entry (chosen by key) and removes it again (chosen by the pointer).
        entry = os.path.join(self.nalvu.config_home, "autostart", "nalvu.desktop")
        self.assertFalse(os.path.exists(entry))
        self.choose(icon, "Down", "Down", "Return")
        wait_for(lambda: os.path.exists(entry), "the tray's switch to write " + entry, seen=self.nalvu.output)
        with open(entry) as f:
            self.assertIn("\nExec=" + self.nalvu.binary + "\n", f.read())
        popup = self.open_tray_menu(icon)
        s.click_in(popup, 60, BORDER + ROW_HEIGHT + ROW_HEIGHT // 2)
        self.wait_closed(popup)
        wait_for(lambda: not os.path.exists(entry), "the tray's switch to remove " + entry, seen=self.nalvu.output)

        # "Kävele ikkunoiden päällä", the third entry, turns walking on
        # windows on, in a file of its own beside mem.nvk.
        walk = os.path.join(self.nalvu.storage, "walk_on_windows.nvk")
        self.choose(icon, "Down", "Down", "Down", "Return")
        wait_for(lambda: os.path.exists(walk), "the tray's switch to write " + walk, seen=self.nalvu.output)
        with open(walk) as f:
            self.assertEqual(f.read(), "on\n")

        # "Sulje Nalvu", the last entry.
        self.choose(icon, "Up", "Return")
        self.assertEqual(self.nalvu.wait(10), 0, self.nalvu.output())

    def test_closing_the_menu_and_a_restarted_tray(self):
        s = self.session
        icon = find_tray_icon(s, self.nalvu.pid)
        menu = self.nalvu.find_window("Nalvun asetukset", viewable=False)
        cases = [
            ("Escape", lambda popup: s.xdotool("key", "Escape")),
            ("a press outside", lambda popup: s.click(s.width // 3, s.height // 2)),
            ("a press on the icon", lambda popup: s.xdotool("mousemove", "--window", icon, 12, 12, "click", 1)),
        ]
        for name, close in cases:
            with self.subTest(name):
                popup = self.open_tray_menu(icon)
                close(popup)
                self.wait_closed(popup)
        time.sleep(0.3)
        self.assertEqual(self.shown_menus(), [])
        self.assertFalse(s.is_viewable(menu), "closing the tray's menu should choose nothing")
        self.assertIsNone(self.nalvu.proc.poll())

        # The tray host goes and comes back: the icon docks into the new one.
        self.tray_host.kill()
        self.tray_host.wait()
        wait_for(lambda: not s.is_viewable(icon), "the icon to leave with its tray", seen=s.describe_windows)
        start_tray_host(s)
        icon = find_tray_icon(s, self.nalvu.pid)
        tray_icon_drawn(s, icon, os.path.join(self.nalvu.folder, "tray-again.png"))
        self.choose(icon, "Down", "Return")
        wait_for(lambda: s.is_viewable(menu), "'Avaa valikko' after the tray's restart", seen=s.describe_windows)


class LateTrayTest(unittest.TestCase):
    # What a toolkit's tray would bring into the process.
    TOOLKIT = ("libgtk-3", "libgdk-3", "libayatana-appindicator", "libatk-bridge", "libatspi")

    def test_no_toolkit_without_a_tray_and_the_icon_in_one_that_starts_later(self):
        s = XSession(compositor=False)
        self.addCleanup(s.close)
        nalvu = Nalvu(s, BINARY, settings=b"1\n0\n0\n0\nTavallinen\n")
        self.addCleanup(nalvu.close)
        nalvu.find_window("Nalvu")
        menu = nalvu.find_window("Nalvun asetukset", viewable=False)
        time.sleep(1)  # passes after the first, where the icon would be made
        for library in self.TOOLKIT:
            self.assertFalse(mapped(nalvu.pid, library), f"{library} should not be loaded without a tray")
        self.assertEqual(s.search(pid=nalvu.pid, instance="nalvu-tray"), [])

        start_tray_host(s)
        icon = find_tray_icon(s, nalvu.pid)
        tray_icon_drawn(s, icon, os.path.join(nalvu.folder, "tray-late.png"))
        s.xdotool("mousemove", "--window", icon, 12, 12, "click", 1)
        popup = wait_for(lambda: next(iter(s.search(instance="nalvu-tray-menu")), None),
                         "the tray icon's menu after a click", seen=s.describe_windows)
        s.xdotool("key", "Down", "Return")
        wait_for(lambda: not s.is_viewable(popup), "the tray icon's menu to close", seen=s.describe_windows)
        wait_for(lambda: s.is_viewable(menu), "'Avaa valikko' in the tray that started later",
                 seen=s.describe_windows)
        for library in self.TOOLKIT:
            self.assertFalse(mapped(nalvu.pid, library), f"{library} should not be loaded for the own icon")
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())


class AlphaTrayTest(unittest.TestCase):
    def test_icon_in_a_tray_with_alpha(self):
        s = XSession(compositor=False)
        self.addCleanup(s.close)
        tray = subprocess.Popen([sys.executable, ALPHA_TRAY], env=s.env, stdout=subprocess.PIPE, text=True)
        s.procs.append(tray)
        self.addCleanup(tray.stdout.close)
        self.assertEqual(tray.stdout.readline().strip(), "ready")
        nalvu = Nalvu(s, BINARY, settings=b"1\n0\n0\n0\nTavallinen\n")
        self.addCleanup(nalvu.close)
        icon = find_tray_icon(s, nalvu.pid)
        info = subprocess.run(["xwininfo", "-id", icon], env=s.env, capture_output=True, text=True).stdout
        self.assertIn("Depth: 32", info)
        self.assertEqual(s.wait_geometry(icon), (0, 0, 32, 32))
        # Where the icon is transparent the holder shows black (no compositor).
        shot = os.path.join(nalvu.folder, "tray.png")
        wait_for(lambda: coloured_pixels(s.screenshot(shot), (0, 0, 32, 32)) > 50, "the tray icon to show the dog",
                 interval=0.3)
        s.xdotool("mousemove", "--window", icon, 12, 12, "click", 1)
        popup = wait_for(lambda: next(iter(s.search(instance="nalvu-tray-menu")), None),
                         "the tray icon's menu after a click", seen=s.describe_windows)
        s.xdotool("key", "Escape")
        wait_for(lambda: not s.is_viewable(popup), "the tray icon's menu to close", seen=s.describe_windows)
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())


if __name__ == "__main__":
    unittest.main()
