"""End to end: the notification-area icon on a real tray host (trayer) shows
the skin's resting frame; its "Avaa valikko" entry opens the settings window
and its "Sulje Nalvu" entry ends the program with status 0. Runs inside its
own D-Bus session (the indicator library talks to the session bus)."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, XSession, find_tray_icon, start_tray_host, tray_icon_drawn, wait_for  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")


class TrayTest(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.skipTest("needs a D-Bus session: run under dbus-run-session")
        self.session = XSession(compositor=False)
        self.addCleanup(self.session.close)
        start_tray_host(self.session)
        # Menu closed at start, sound off.
        self.nalvu = Nalvu(self.session, BINARY, settings=b"1\n0\n0\n0\nTavallinen\n")
        self.addCleanup(self.nalvu.close)

    def open_tray_menu(self, icon):
        """Clicks the icon and waits for its pop-up menu; returns the menu window."""
        s = self.session
        known = set(s.xdotool("search", "--onlyvisible", "--class", "nalvu", check=False).split())
        s.xdotool("mousemove", "--window", icon, 16, 15)
        s.xdotool("click", 1)
        def popup():
            now = set(s.xdotool("search", "--onlyvisible", "--class", "nalvu", check=False).split()) - known
            return next(iter(now), None)
        return wait_for(popup, 10, "the tray icon's menu")

    def choose(self, icon, *keys):
        """Opens the icon's menu, picks an entry with the keys and waits for the
        menu to close: GTK maps the same pop-up window again the next time, so
        a loaded machine that has not unmapped it yet would hide the next one."""
        popup = self.open_tray_menu(icon)
        self.session.xdotool("key", *keys)
        wait_for(lambda: not self.session.is_viewable(popup), 10, "the tray icon's menu to close")

    def test_open_and_quit_entries(self):
        s = self.session
        icon = find_tray_icon(s)
        dog = s.find_window("Nalvu")
        menu = s.find_window("Nalvun asetukset", visible=False)
        self.assertFalse(s.is_viewable(menu))

        # The icon shows the resting frame.
        tray_icon_drawn(s, icon, os.path.join(self.nalvu.folder, "tray.png"))

        # "Avaa valikko", the first entry.
        self.choose(icon, "Down", "Return")
        wait_for(lambda: s.is_viewable(menu), 10, "'Avaa valikko' to open the settings window")
        # Opening it again while it is shown changes nothing.
        self.choose(icon, "Down", "Return")
        time.sleep(0.3)
        self.assertTrue(s.is_viewable(menu))
        self.assertIsNone(self.nalvu.proc.poll())
        self.assertIsNotNone(s.geometry(dog))

        # "Sulje Nalvu", the second entry.
        self.choose(icon, "Down", "Down", "Return")
        self.assertEqual(self.nalvu.wait(10), 0, self.nalvu.output())


if __name__ == "__main__":
    unittest.main()
