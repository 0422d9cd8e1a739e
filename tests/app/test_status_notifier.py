"""End to end: on a desktop whose panel hosts status notifier items, the tray
icon is such an item on the session bus, without GTK in the program. The
panel (here a minimal watcher) reads the icon, the tooltip and the menu from
the item; "Avaa valikko" opens the settings window, "Käynnistä
kirjautuessa" ticks itself and writes the autostart entry, a panel that
starts again gets the item again, and "Sulje Nalvu" ends the program with
status 0. A panel that starts after Nalvu gets the item, and until then no
toolkit is loaded for it."""

import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "bench"))
from nalvu_e2e import Nalvu, XSession, wait_for  # noqa: E402

import dbus  # noqa: E402
from dbus.mainloop.glib import DBusGMainLoop  # noqa: E402
from gi.repository import GLib  # noqa: E402
from notification_host import Watcher  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


class StatusNotifierTest(unittest.TestCase):
    PANEL_FIRST = True  # the panel runs before Nalvu starts

    def setUp(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.skipTest("needs a D-Bus session: run under dbus-run-session")
        DBusGMainLoop(set_as_default=True)
        self.bus = dbus.SessionBus()
        self.watcher = Watcher(self.bus) if self.PANEL_FIRST else None
        # The bus connection outlives the test: its panel goes with the test.
        self.addCleanup(lambda: self.watcher and self.watcher.release())
        self.session = XSession(compositor=False)
        self.addCleanup(self.session.close)
        self.config = tempfile.mkdtemp(prefix="nalvu-config-")
        self.addCleanup(shutil.rmtree, self.config, True)
        # Menu closed at start, sound off.
        self.nalvu = Nalvu(self.session, BINARY, settings=b"1\n0\n0\n0\nTavallinen\n",
                           extra_env={"XDG_CONFIG_HOME": self.config})
        self.addCleanup(self.nalvu.close)

    def serve(self):
        """Lets the watcher answer what reached it."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def registered(self, watcher, count=1):
        def look():
            self.serve()
            return len(watcher.items) >= count
        wait_for(look, "the tray icon to register with the panel", seen=self.nalvu.output)
        return watcher.items[count - 1]

    def test_item_icon_menu_and_entries(self):
        s = self.session
        item_name = self.registered(self.watcher)
        item = self.bus.get_object(item_name, "/StatusNotifierItem")
        props = item.GetAll(ITEM, dbus_interface=dbus.PROPERTIES_IFACE)
        self.assertEqual(props["Status"], "Active")
        self.assertEqual(props["ToolTip"][2], "Nalvu")
        self.assertTrue(props["ItemIsMenu"])

        # The icon is the resting frame: 120 x 112, the dog opaque on a
        # transparent ground (A, R, G, B bytes per pixel).
        ((width, height, pixels),) = props["IconPixmap"]
        self.assertEqual((width, height), (120, 112))
        self.assertEqual(len(pixels), width * height * 4)
        alpha = bytes(pixels)[0::4]
        opaque = sum(1 for a in alpha if a == 255)
        self.assertGreater(opaque, width * height // 10)
        self.assertGreater(alpha.count(0), width * height // 10)

        menu = self.bus.get_object(item_name, str(props["Menu"]))
        _, (root, _, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
        self.assertEqual(root, 0)
        self.assertEqual([(c[0], str(c[1]["label"])) for c in children],
                         [(1, "Avaa valikko"), (2, "Käynnistä kirjautuessa"), (3, "Kävele ikkunoiden päällä"),
                          (4, "Sulje Nalvu")])
        self.assertEqual(str(children[1][1]["toggle-type"]), "checkmark")
        self.assertEqual(int(children[1][1]["toggle-state"]), 0)
        self.assertNotIn("toggle-type", children[0][1])

        # No GTK was loaded for it.
        with open(f"/proc/{self.nalvu.pid}/maps") as f:
            maps = f.read()
        self.assertNotIn("libgtk-3", maps)
        self.assertNotIn("libayatana-appindicator", maps)

        # "Avaa valikko" opens the settings window; again, it stays open.
        settings = self.nalvu.find_window("Nalvun asetukset", viewable=False)
        self.assertFalse(s.is_viewable(settings))
        click = (dbus.Int32(0, variant_level=1), dbus.UInt32(0))
        menu.Event(1, "clicked", *click, dbus_interface=MENU)
        wait_for(lambda: s.is_viewable(settings), "'Avaa valikko' to open the settings window",
                 seen=s.describe_windows)
        menu.Event(1, "clicked", *click, dbus_interface=MENU)
        self.assertIsNone(self.nalvu.proc.poll())

        # "Käynnistä kirjautuessa" turns starting at login on, and the tick follows.
        menu.Event(2, "clicked", *click, dbus_interface=MENU)
        autostart = os.path.join(self.config, "autostart")
        wait_for(lambda: os.path.isdir(autostart) and os.listdir(autostart), "the autostart entry",
                 seen=self.nalvu.output)
        _, (_, _, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
        self.assertEqual(int(children[1][1]["toggle-state"]), 1)

        # "Kävele ikkunoiden päällä" turns walking on windows on, in a file of its own.
        self.assertEqual(int(children[2][1]["toggle-state"]), 0)
        menu.Event(3, "clicked", *click, dbus_interface=MENU)
        walk = os.path.join(self.nalvu.storage, "walk_on_windows.nvk")
        wait_for(lambda: os.path.exists(walk), "the walk-on-windows file", seen=self.nalvu.output)
        with open(walk) as f:
            self.assertEqual(f.read(), "on\n")
        _, (_, _, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
        self.assertEqual(int(children[2][1]["toggle-state"]), 1)

        # A panel that quits and starts again gets the item again.
        self.watcher.release()
        self.serve()
        self.watcher = Watcher(self.bus)
        self.assertEqual(self.registered(self.watcher), item_name)

        # "Sulje Nalvu" ends the program.
        menu.Event(4, "clicked", *click, dbus_interface=MENU)
        self.assertEqual(self.nalvu.wait(10), 0, self.nalvu.output())


class LatePanelTest(StatusNotifierTest):
    PANEL_FIRST = False

    def test_item_icon_menu_and_entries(self):
        self.nalvu.find_window("Nalvu")
        time.sleep(1)  # passes after the first, where the icon would be made
        with open(f"/proc/{self.nalvu.pid}/maps") as f:
            maps = f.read()
        for library in ("libgtk-3", "libayatana-appindicator", "libatk-bridge"):
            self.assertNotIn(library, maps, "no toolkit should be loaded while no panel runs")

        self.watcher = Watcher(self.bus)
        super().test_item_icon_menu_and_entries()


if __name__ == "__main__":
    unittest.main()
