#!/usr/bin/env python3
"""The least a desktop panel does to host status notifier items: it owns
org.kde.StatusNotifierWatcher on the session bus, says that a host shows the
items, and keeps the list of items that registered. A panel draws each item's
icon and menu from the item's own properties; tests read them the same way.

Run alone (the benchmark does), it serves until it is killed and prints
"item <bus name>" for every item that registers. Tests import Watcher.
Needs the Debian packages python3-dbus and python3-gi.
"""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    def __init__(self, bus, on_item=None):
        self.items = []
        self.on_item = on_item
        self.bus_name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
        super().__init__(bus, "/StatusNotifierWatcher")

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item gives its bus name, or only its object path on the sender.
        name = service if not service.startswith("/") else sender
        self.items.append(name)
        self.StatusNotifierItemRegistered(name)
        if self.on_item:
            self.on_item(name)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    def release(self):
        """Gives the watcher's name back, as a panel that quits does."""
        self.remove_from_connection()
        # The last reference: the name goes back to the bus with it.
        self.bus_name = None


def main():
    DBusGMainLoop(set_as_default=True)
    Watcher(dbus.SessionBus(), on_item=lambda name: print(f"item {name}", flush=True))
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    sys.exit(main())
