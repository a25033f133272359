"""A screen reader's side of the end-to-end cases, through pyatspi.

    client.py tree TOOL TEXT PLACES   the objects, roles, names, text, states and
                                      extents of TOOL's box (PLACES: what X says)
    client.py focus TOOL LABEL        a Tab moves the focus to LABEL: the event
    client.py click TOOL LABEL        performs "click" on the button LABEL
    client.py activate TOOL READY     touches READY once it listens, then sees
                                      TOOL's window activated and its Yes or OK
                                      focused
    client.py properties TOOL         every object's properties, read one by one
                                      and all at once, agree; no other name is one
    client.py shown TOOL LABEL WIN yes|no
                                      maps or unmaps the X window WIN: the
                                      window's showing and visible states
                                      change, with their events, and "click"
                                      on LABEL is done only on a box shown
    client.py find TOOL               the box is on the bus
    client.py absent TOOL             the registry lists no TOOL

Exits 0 when all is as it should be; says what is not on standard error.
Every wait is bounded.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

CAPTION = "Сообщение"


def fail(message):
    print("client: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def applications(tool):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == tool:
                found.append(app)
        except Exception:
            pass  # an application that went away meanwhile
    return found


def find(tool, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        apps = applications(tool)
        if apps:
            return apps[0]
        time.sleep(0.05)
    fail("no application named %s on the bus" % tool)


def states(accessible):
    return set(accessible.getState().getStates())


def buttons_of(window):
    return [window.getChildAtIndex(i) for i in range(window.childCount)
            if window.getChildAtIndex(i).getRole() == pyatspi.ROLE_PUSH_BUTTON]


def button(tool, label):
    window = find(tool).getChildAtIndex(0)
    for b in buttons_of(window):
        if b.name == label:
            return b
    fail("no button %s" % label)


def read_places(path):
    places = {}
    for line in open(path):
        words = line.split()
        if words[0] == "window":
            places["window"] = tuple(int(w) for w in words[1:5])
        else:
            places[words[1]] = (int(words[2]), int(words[3]))
    return places


def inside(point, extents):
    x, y = point
    return extents.x <= x < extents.x + extents.width and extents.y <= y < extents.y + extents.height


def tree(tool, text, places_file):
    places = read_places(places_file)
    app = find(tool)
    check(app.getRole() == pyatspi.ROLE_APPLICATION, "the application's role is %s" % app.getRoleName())
    check(app.childCount == 1, "the application has %d children" % app.childCount)
    window = app.getChildAtIndex(0)
    check(window.getRole() == pyatspi.ROLE_ALERT, "the window's role is %s" % window.getRoleName())
    check(window.name == CAPTION, "the window is named %r" % window.name)
    check(window.description == text, "the window's description is %r" % window.description)
    check(window.parent == app, "the window's parent is not the application")
    have = states(window)
    for state in (pyatspi.STATE_ACTIVE, pyatspi.STATE_MODAL, pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE):
        check(state in have, "the window is not %s" % state)

    labels = [window.getChildAtIndex(i) for i in range(window.childCount)
              if window.getChildAtIndex(i).getRole() == pyatspi.ROLE_LABEL]
    check(len(labels) == 1, "%d labels" % len(labels))
    label = labels[0]
    check(label.name == text, "the label is named %r" % label.name)
    content = label.queryText()
    check(content.characterCount == len(text), "the text has %d characters" % content.characterCount)
    check(content.getText(0, -1) == text, "the text reads %r" % content.getText(0, -1))
    check(content.getText(7, 10) == text[7:10], "characters 7 to 10 read %r" % content.getText(7, 10))
    # A reader moving by word or sentence: the word with the blanks after
    # it; a sentence from its start to the next one's.
    at = text.index("old")
    want = ("old ", at, at + 4)
    got = tuple(content.getStringAtOffset(at + 1, pyatspi.TEXT_GRANULARITY_WORD))
    check(got == want, "the word at %d is %r, not %r" % (at + 1, got, want))
    got = tuple(content.getTextAtOffset(at + 1, pyatspi.TEXT_BOUNDARY_WORD_START))
    check(got == want, "the text at %d to the next word start is %r, not %r" % (at + 1, got, want))
    second = text.index("?") + 2
    want = (text[second:], second, len(text))
    got = tuple(content.getStringAtOffset(len(text) - 3, pyatspi.TEXT_GRANULARITY_SENTENCE))
    check(got == want, "the last sentence is %r, not %r" % (got, want))

    want = ["Yes", "No"] if tool == "askyn" else ["OK"]
    buttons = buttons_of(window)
    check([b.name for b in buttons] == want, "the buttons are %s" % [b.name for b in buttons])
    wx, wy, ww, wh = places["window"]
    frame = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check((frame.x, frame.y, frame.width, frame.height) == (wx, wy, ww, wh),
          "the window's extents are %s, X says %s" % ((frame.x, frame.y, frame.width, frame.height), (wx, wy, ww, wh)))
    for index, b in enumerate(buttons):
        have = states(b)
        check(pyatspi.STATE_FOCUSABLE in have, "%s is not focusable" % b.name)
        check((pyatspi.STATE_FOCUSED in have) == (index == 0), "%s focused: %s" % (b.name, pyatspi.STATE_FOCUSED in have))
        action = b.queryAction()
        check(action.nActions == 1 and action.getName(0) == "click", "%s's actions are not [click]" % b.name)
        middle = places[b.name.lower()]
        on_screen = b.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(inside((wx + middle[0], wy + middle[1]), on_screen),
              "%s's middle %s is outside its extents %s" % (b.name, middle, (on_screen.x, on_screen.y, on_screen.width, on_screen.height)))
        in_window = b.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        check((in_window.x + wx, in_window.y + wy) == (on_screen.x, on_screen.y),
              "%s's extents in the window and on the screen disagree" % b.name)


# The properties each interface has, as readers ask for them by name.
PROPERTIES = {
    "org.a11y.atspi.Accessible": {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"},
    "org.a11y.atspi.Application": {"ToolkitName", "Version", "AtspiVersion", "Id"},
    "org.a11y.atspi.Component": set(),
    "org.a11y.atspi.Action": {"NActions"},
    "org.a11y.atspi.Text": {"CharacterCount", "CaretOffset"},
}
UNKNOWN_PROPERTY = "org.freedesktop.DBus.Error.UnknownProperty"


def call(bus, name, path, interface, method, args, reply):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 5000, None)


def get(bus, name, path, interface, prop):
    """The property's value as a variant, or the name of the error."""
    try:
        reply = call(bus, name, path, "org.freedesktop.DBus.Properties", "Get",
                     GLib.Variant("(ss)", (interface, prop)), "(v)")
    except GLib.Error as error:
        return Gio.DBusError.get_remote_error(error) or error.message
    return reply.get_child_value(0).get_variant()


def get_all(bus, name, path, interface):
    reply = call(bus, name, path, "org.freedesktop.DBus.Properties", "GetAll",
                 GLib.Variant("(s)", (interface,)), "(a{sv})")
    entries = reply.get_child_value(0)
    found = {}
    for i in range(entries.n_children()):
        entry = entries.get_child_value(i)
        key = entry.get_child_value(0).get_string()
        check(key not in found, "%s %s: GetAll gives %s twice" % (path, interface, key))
        found[key] = entry.get_child_value(1).get_variant()
    return found


def properties(tool):
    find(tool)
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)").unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    accessible = "org.a11y.atspi.Accessible"
    apps = call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", accessible, "GetChildren",
                None, "(a(so))").unpack()[0]
    boxes = [app for app in apps if get(bus, app[0], app[1], accessible, "Name") == GLib.Variant("s", tool)]
    check(len(boxes) == 1, "%d applications of the registry are named %s" % (len(boxes), tool))
    name, root = boxes[0]

    paths, seen = [root], 0
    while seen < len(paths):
        children = call(bus, name, paths[seen], accessible, "GetChildren", None, "(a(so))").unpack()[0]
        paths.extend(path for _, path in children)
        seen += 1
    check(len(paths) == (5 if tool == "askyn" else 4), "the objects are %s" % paths)

    everything = set().union(*PROPERTIES.values())
    for path in paths:
        has = call(bus, name, path, accessible, "GetInterfaces", None, "(as)").unpack()[0]
        for interface, want in PROPERTIES.items():
            if interface not in has:
                want = set()
            all_at_once = get_all(bus, name, path, interface)
            check(set(all_at_once) == want, "%s %s: GetAll gives %s, not %s" %
                  (path, interface, sorted(all_at_once), sorted(want)))
            for prop, value in all_at_once.items():
                one = get(bus, name, path, interface, prop)
                check(isinstance(one, GLib.Variant) and one.equal(value),
                      "%s %s: Get %s gives %s, GetAll %s" % (path, interface, prop, one, value))
            # Any other name is no property here, however close to one:
            # another interface's, one with a real one's first letter, or a
            # real one's in lower case, longer or shorter.
            others = set(everything)
            for prop in everything:
                others |= {prop[0] + "one", prop + "s", prop.lower(), prop[:-1]}
            for prop in sorted(others - want):
                one = get(bus, name, path, interface, prop)
                check(isinstance(one, str) and one == UNKNOWN_PROPERTY, "%s %s: Get %s gives %s, not %s" %
                      (path, interface, prop, one, UNKNOWN_PROPERTY))


def focus(tool, label):
    find(tool)
    seen = []

    def on_event(event):
        if event.detail1 == 1:
            seen.append(event.source.name)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused")
    # The key goes in once the listener is there; the loop gives up after 10 s.
    pyatspi.Registry.pumpQueuedEvents()
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    from gi.repository import GLib
    GLib.timeout_add(10000, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    check(seen == [label], "focus events on %s" % seen)
    check(pyatspi.STATE_FOCUSED in states(button(tool, label)), "%s is not focused after the event" % label)


def activate(tool, ready):
    seen = []

    def on_event(event):
        try:
            app = event.source.getApplication().name
        except Exception:
            return
        if app != tool:
            return
        if event.type.startswith("window:activate"):
            seen.append(("activate", event.source.name, event.source.getRole()))
        elif event.detail1 == 1:
            seen.append(("focus", event.source.name, event.source.getRole()))
        if len(seen) >= 2:
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "window:activate", "object:state-changed:focused")
    from gi.repository import GLib

    def touch():
        open(ready, "w").close()
        return False

    GLib.idle_add(touch)
    GLib.timeout_add(10000, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    first = "Yes" if tool == "askyn" else "OK"
    want = [("activate", CAPTION, pyatspi.ROLE_ALERT), ("focus", first, pyatspi.ROLE_PUSH_BUTTON)]
    check(seen == want, "events %s, wanted %s" % (seen, want))


def click(tool, label):
    target = button(tool, label)
    try:
        target.queryAction().doAction(0)
    except Exception:
        pass  # the box may be gone before its reply reaches us


def shown(tool, label, window_id, want):
    target = button(tool, label)
    window = find(tool).getChildAtIndex(0)
    seen = {}

    def on_event(event):
        try:
            if event.source.getRole() != pyatspi.ROLE_ALERT or event.source.getApplication().name != tool:
                return
        except Exception:
            return
        seen[event.type.split(":")[-1]] = event.detail1
        if len(seen) == 2:
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:showing", "object:state-changed:visible")
    pyatspi.Registry.pumpQueuedEvents()
    subprocess.run(["xdotool", "windowmap" if want else "windowunmap", window_id], check=True)
    GLib.timeout_add(10000, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    check(seen == {"showing": int(want), "visible": int(want)}, "events %s, wanted showing and visible %d" % (seen, want))
    for accessible in (window, target):
        have = states(accessible)
        for state in (pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE):
            check((state in have) == want, "%s %s: %s" % (accessible.name, state, state in have))
    try:
        done = target.queryAction().doAction(0)
    except Exception:
        # A box that answers may be gone before its reply reaches us.
        check(want, "no reply to click on %s" % label)
        return
    check(done == want, "click on %s gives %s" % (label, done))


def absent(tool):
    # The registry has had time to list it: the tool has been up a second.
    check(not applications(tool), "the registry lists %s" % tool)


def main():
    what = sys.argv[1]
    if what == "tree":
        tree(sys.argv[2], sys.argv[3], sys.argv[4])
    elif what == "focus":
        focus(sys.argv[2], sys.argv[3])
    elif what == "click":
        click(sys.argv[2], sys.argv[3])
    elif what == "activate":
        activate(sys.argv[2], sys.argv[3])
    elif what == "properties":
        properties(sys.argv[2])
    elif what == "shown":
        shown(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5] == "yes")
    elif what == "find":
        find(sys.argv[2])
    elif what == "absent":
        absent(sys.argv[2])
    else:
        fail("no such step")


main()
