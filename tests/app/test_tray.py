"""End to end: the notification-area icon on a real tray host (trayer) shows
the skin's resting frame; its "Avaa valikko" entry opens the settings window
and its "Käynnistä kirjautuessa" entry turns starting at login on and off; its
"Sulje Nalvu" entry ends the program with status 0. Runs inside its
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

    def shown_menus(self):
        """Nalvu's viewable pop-up menu windows. GTK keeps one window for the
        tray's menu and maps it again at every opening, so the menu is told
        by its window type, not by being a window that was not there before."""
        s = self.session
        return [w for w in s.xdotool("search", "--pid", self.nalvu.pid, check=False).split()
                if s.is_viewable(w) and "_NET_WM_WINDOW_TYPE_POPUP_MENU" in s.window_type(w)]

    def open_tray_menu(self, icon):
        """Clicks the icon and waits for its pop-up menu; returns the menu window."""
        s = self.session
        s.xdotool("mousemove", "--window", icon, 16, 15)
        s.xdotool("click", 1)
        return wait_for(lambda: next(iter(self.shown_menus()), None), "the tray icon's menu after a click",
                        seen=s.describe_windows)

    def choose(self, icon, *keys):
        """Opens the icon's menu, picks an entry with the keys and waits for the
        menu to close: GTK maps the same pop-up window again the next time, so
        a loaded machine that has not unmapped it yet would hide the next one."""
        popup = self.open_tray_menu(icon)
        self.session.xdotool("key", *keys)
        wait_for(lambda: not self.session.is_viewable(popup), "the tray icon's menu to close",
                 seen=self.session.describe_windows)

    def test_open_and_quit_entries(self):
        s = self.session
        icon = find_tray_icon(s, self.nalvu.pid)
        dog = self.nalvu.find_window("Nalvu")
        menu = self.nalvu.find_window("Nalvun asetukset", viewable=False)
        self.assertFalse(s.is_viewable(menu))

        # The icon shows the resting frame.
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
        # entry and removes it again.
        entry = os.path.join(self.nalvu.config_home, "autostart", "nalvu.desktop")
        self.assertFalse(os.path.exists(entry))
        self.choose(icon, "Down", "Down", "Return")
        wait_for(lambda: os.path.exists(entry), "the tray's switch to write " + entry, seen=self.nalvu.output)
        with open(entry) as f:
            self.assertIn("\nExec=" + self.nalvu.binary + "\n", f.read())
        self.choose(icon, "Down", "Down", "Return")
        wait_for(lambda: not os.path.exists(entry), "the tray's switch to remove " + entry, seen=self.nalvu.output)

        # "Sulje Nalvu", the third entry.
        self.choose(icon, "Down", "Down", "Down", "Return")
        self.assertEqual(self.nalvu.wait(10), 0, self.nalvu.output())


if __name__ == "__main__":
    unittest.main()
