"""A registry and bus launcher of our own, for the cases that need to see
what the box sends them or to answer it their own way:

    fake_registry.py ADDRESS LOG KEYS STATUS

On the session bus it is org.a11y.Bus: GetAddress gives ADDRESS, the
accessibility bus (a plain dbus-daemon the case started), and org.a11y.Status
starts with IsEnabled and ScreenReaderEnabled as STATUS says (on|off); a Set
changes them and says so with PropertiesChanged, as at-spi-bus-launcher does.
On ADDRESS it is org.a11y.atspi.Registry: it takes the box in (Socket.Embed),
hears its keys (DeviceEventController.NotifyListenersSync) and its events.
KEYS: "take-kp-enter" takes KP_Enter's presses and passes every other key,
"mute" never answers. Each thing heard is a line of LOG:

    ready
    status PROPERTY                  (asked for)
    embed SENDER
    key press|release KEYSYM KEYCODE MODIFIERS TEXT IS_TEXT
    event INTERFACE MEMBER DETAIL DETAIL1 PATH
"""
import signal
import sys

from gi.repository import Gio, GLib

address, log_path, keys, status = sys.argv[1:5]
log = open(log_path, "a", buffering=1)
KP_ENTER = 0xFF8D

LAUNCHER = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>""")
REGISTRY = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.a11y.atspi.Socket">
    <method name="Embed"><arg type="(so)" direction="in"/><arg type="(so)" direction="out"/></method>
  </interface>
  <interface name="org.a11y.atspi.DeviceEventController">
    <!-- What at-spi2-registryd reads, not what it introspects as, (uiuuisb). -->
    <method name="NotifyListenersSync"><arg type="(uiiiisb)" direction="in"/><arg type="b" direction="out"/></method>
  </interface>
</node>""")

enabled = {"IsEnabled": status == "on", "ScreenReaderEnabled": status == "on"}
unanswered = []  # the mute registry's calls, kept so that nothing answers them


def launcher_call(connection, sender, path, interface, method, args, invocation):
    invocation.return_value(GLib.Variant("(s)", (address,)))


def get_status(connection, sender, path, interface, name):
    log.write("status %s\n" % name)
    return GLib.Variant("b", enabled[name])


def set_status(connection, sender, path, interface, name, value):
    enabled[name] = value.get_boolean()
    connection.emit_signal(None, path, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                           GLib.Variant("(sa{sv}as)", (interface, {name: value}, [])))
    return True


def registry_call(connection, sender, path, interface, method, args, invocation):
    if method == "Embed":
        log.write("embed %s\n" % sender)
        invocation.return_value(GLib.Variant("((so))", ((connection.get_unique_name(), path),)))
        return
    kind, keysym, keycode, modifiers, _, text, is_text = args.unpack()[0]
    log.write("key %s %d %d %d %s %s\n" % ("press" if kind == 0 else "release", keysym, keycode, modifiers,
                                          text or "-", "text" if is_text else "no-text"))
    if keys == "mute":
        unanswered.append(invocation)
    else:
        invocation.return_value(GLib.Variant("(b)", (kind == 0 and keysym == KP_ENTER,)))


def on_signal(connection, sender, path, interface, member, args):
    if not interface.startswith("org.a11y.atspi.Event."):
        return
    detail, detail1 = args.unpack()[0:2]
    log.write("event %s %s %s %d %s\n" % (interface, member, detail or "-", detail1, path))


session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
session.register_object("/org/a11y/bus", LAUNCHER.interfaces[0], launcher_call, None, None)
session.register_object("/org/a11y/bus", LAUNCHER.interfaces[1], None, get_status, set_status)
flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
bus.register_object("/org/a11y/atspi/accessible/root", REGISTRY.interfaces[0], registry_call, None, None)
bus.register_object("/org/a11y/atspi/registry/deviceeventcontroller", REGISTRY.interfaces[1], registry_call,
                    None, None)
bus.signal_subscribe(None, None, None, None, None, Gio.DBusSignalFlags.NONE, on_signal)


def own(connection, name):
    reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "RequestName", GLib.Variant("(su)", (name, 4)), GLib.VariantType("(u)"),
                                 Gio.DBusCallFlags.NONE, 5000, None)
    if reply.unpack()[0] != 1:
        sys.exit("could not own " + name)


own(bus, "org.a11y.atspi.Registry")
own(session, "org.a11y.Bus")
log.write("ready\n")
loop = GLib.MainLoop()
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
loop.run()
