#!/usr/bin/python3
# A clipboard manager of the smallest kind, for the tests: it owns
# CLIPBOARD_MANAGER and, asked to SAVE_TARGETS, takes the owner's UTF8_STRING,
# then owns CLIPBOARD itself and serves that text. It prints "ready" once it
# owns CLIPBOARD_MANAGER and "saved" once it holds the copy; it ends after
# the seconds given (bounded, whatever happens).
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

life = float(sys.argv[1]) if len(sys.argv) > 1 else 20.0
d = display.Display()
screen = d.screen()
win = screen.root.create_window(-1, -1, 1, 1, 0, screen.root_depth, X.InputOutput)
atom = lambda name: d.intern_atom(name)
CLIPBOARD, MANAGER, SAVE, UTF8, TARGETS = (atom(n) for n in
                                           ("CLIPBOARD", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "UTF8_STRING",
                                            "TARGETS"))
KEPT = atom("_KEPT")
win.set_selection_owner(MANAGER, X.CurrentTime)
d.flush()
if d.get_selection_owner(MANAGER) != win:
    sys.exit("could not own CLIPBOARD_MANAGER")
print("ready", flush=True)

saved = None
pending = None  # the SAVE_TARGETS request being served
end = time.monotonic() + life


def notify(request, prop):
    reply = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=request.selection,
                                  target=request.target, property=prop)
    request.requestor.send_event(reply)
    d.flush()


while time.monotonic() < end:
    if not d.pending_events():
        time.sleep(0.01)
        continue
    e = d.next_event()
    if e.type == X.SelectionRequest:
        if e.selection == MANAGER and e.target == SAVE and pending is None:
            pending = e
            win.convert_selection(CLIPBOARD, UTF8, KEPT, e.time)
            d.flush()
        elif e.selection == CLIPBOARD and saved is not None and e.target in (UTF8, TARGETS):
            if e.target == UTF8:
                e.requestor.change_property(e.property, UTF8, 8, saved)
            else:
                e.requestor.change_property(e.property, Xatom.ATOM, 32, [TARGETS, UTF8])
            notify(e, e.property)
        else:
            notify(e, X.NONE)
    elif e.type == X.SelectionNotify and pending is not None and e.selection == CLIPBOARD:
        if e.property != X.NONE:
            prop = win.get_full_property(KEPT, X.AnyPropertyType)
            saved = prop.value if prop else b""
            win.set_selection_owner(CLIPBOARD, X.CurrentTime)
            print("saved", flush=True)
        notify(pending, pending.property if saved is not None else X.NONE)
        pending = None
