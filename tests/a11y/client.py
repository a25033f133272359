"""A screen reader's side of the end-to-end cases, through pyatspi.

    client.py tree TOOL TEXT PLACES   the objects, roles, names, text, states and
                                      extents of TOOL's box (PLACES: what X says)
    client.py focus TOOL LABEL        a Tab moves the focus to LABEL: the event
    client.py click TOOL LABEL        performs "click" on the button LABEL
    client.py activate TOOL READY     touches READY once it listens, then sees
                                      TOOL's window activated and its Yes or OK
                                      focused
    client.py find TOOL               the box is on the bus
    client.py absent TOOL             the registry lists no TOOL

Exits 0 when all is as it should be; says what is not on standard error.
Every wait is bounded.
"""
import subprocess
import sys
import time

import pyatspi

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
    elif what == "find":
        find(sys.argv[2])
    elif what == "absent":
        absent(sys.argv[2])
    else:
        fail("no such step")


main()
