#!/usr/bin/python3
# A desktop portal for the tests, on the session bus of DBUS_SESSION_BUS_ADDRESS:
#   fake-portal.py VALUE   answers Settings.Read of color-scheme with VALUE
#                          (as the real portal does, a variant in a variant)
#   fake-portal.py mute    owns the portal's name and never answers
# Prints "ready" once it owns the name; ends after 30 s at most.
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
mode = sys.argv[1]

if mode == "mute":
    bus = dbus.SessionBus()
    bus.request_name(NAME)
    print("ready", flush=True)
    time.sleep(30)  # no main loop: every call waits unanswered
    sys.exit(0)

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
value = int(mode)


class Settings(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
            raise dbus.exceptions.DBusException("no such setting",
                                                name="org.freedesktop.portal.Error.NotFound")
        return dbus.UInt32(value, variant_level=1)


name = dbus.service.BusName(NAME, bus)
Settings(bus, "/org/freedesktop/portal/desktop")
print("ready", flush=True)
loop = GLib.MainLoop()
GLib.timeout_add_seconds(30, loop.quit)
loop.run()
