"""A status-notifier host without a screen, for the session bus in the environment.

watch                    be the watcher; print "ready", then each item's bus name and path
icon NAME PATH           print the item's id and the file of its image
menu NAME PATH           print its menu on one line
click NAME PATH TEXT     click the menu item with that text
"""

import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, path, sender):
        print(sender, path, flush=True)


class Item:
    def __init__(self, bus, name, path):
        self.properties = bus.get_object(name, path).GetAll(
            "org.kde.StatusNotifierItem", dbus_interface=dbus.PROPERTIES_IFACE)
        self.menu = dbus.Interface(
            bus.get_object(name, self.properties["Menu"]), "com.canonical.dbusmenu")

    def entries(self):
        _revision, (_id, _properties, children) = self.menu.GetLayout(0, -1, [])
        return children


def describe(entries):
    def one(_id, properties, children):
        mark = {0: "[ ] ", 1: "[x] "}.get(properties.get("toggle-state"), "")
        return mark + properties.get("label", "") + (f" ({describe(children)})" if children else "")

    return " | ".join(one(*entry) for entry in entries)


def ids_by_text(entries):
    ids = {}
    for entry_id, properties, children in entries:
        ids |= {properties.get("label"): entry_id} | ids_by_text(children)
    return ids


def watch(bus):
    _watcher = Watcher(bus, "/StatusNotifierWatcher")
    bus.request_name(WATCHER)
    print("ready", flush=True)
    GLib.MainLoop().run()


def main(command, *arguments):
    bus = dbus.SessionBus(mainloop=dbus.mainloop.glib.DBusGMainLoop())
    if command == "watch":
        return watch(bus)
    item = Item(bus, *arguments[:2])
    if command == "icon":
        print(item.properties["Id"], item.properties["IconName"], end="")
    elif command == "menu":
        print(describe(item.entries()), end="")
    elif command == "click":
        entry_id = ids_by_text(item.entries())[arguments[2]]
        item.menu.Event(entry_id, "clicked", dbus.Int32(0, variant_level=1), 0)


main(*sys.argv[1:])
