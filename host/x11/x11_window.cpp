#include "x11_window.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "x11_client.h"

namespace {

void SetText(Display *display, Window window, const ServerFacts &server, Atom property, const std::string &utf8)
{
    lib::XChangeProperty(display, window, property, server.atoms[Utf8String], 8, PropModeReplace,
                         reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()));
}

// The window WINDOWID names, as terminals set it for what runs in them; None
// for none or for anything that is no number.
Window WindowOfCaller()
{
    const char *value = std::getenv("WINDOWID");
    if (value == nullptr || *value < '0' || *value > '9')
        return None;
    errno = 0;
    char *end;
    const unsigned long id = std::strtoul(value, &end, 0);
    if (errno != 0 || *end != '\0' || id == 0 || id > 0x1fffffffUL) // XIDs have 29 bits
        return None;
    return Window(id);
}

// While the caller's window is looked at: it may name no window, or one
// gone since; those errors mean only that there is no caller to stay above.
// Any other goes to the box's own handler.
XErrorHandler boxHandler;
Window asked;
bool callerGone;

int OnCallerError(Display *display, XErrorEvent *error)
{
    if (error->resourceid == asked && (error->error_code == BadWindow || error->error_code == BadValue)) {
        callerGone = true;
        return 0;
    }
    return boxHandler(display, error);
}

// The top-level window of the caller's: the one with WM_STATE that a window
// manager gave it, or else the child of the root it is in. None when there
// is none on this screen. A few round trips, a bounded number of them.
Window TopLevelOf(Display *display, Window root, Window window)
{
    const Atom wmState = lib::XInternAtom(display, "WM_STATE", True);
    boxHandler = lib::XSetErrorHandler(OnCallerError);
    callerGone = false;
    Window top = None;
    for (int depth = 0; depth < 64 && window != None && !callerGone; ++depth) {
        asked = window;
        if (wmState != None) {
            Atom type = None;
            int format;
            unsigned long count, after;
            unsigned char *data = nullptr;
            const bool has = lib::XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type,
                                                     &format, &count, &after, &data) == Success &&
                             type != None;
            if (data)
                lib::XFree(data);
            if (has) {
                top = window;
                break;
            }
        }
        Window treeRoot = None, parent = None, *children = nullptr;
        unsigned int childCount = 0;
        if (!lib::XQueryTree(display, window, &treeRoot, &parent, &children, &childCount))
            break;
        if (children)
            lib::XFree(children);
        if (treeRoot != root)
            break;
        if (parent == root) {
            top = window;
            break;
        }
        window = parent;
    }
    lib::XSetErrorHandler(boxHandler);
    return callerGone ? None : top;
}

// Above the terminal it was started from, as a dialog of that window: a
// window manager keeps it on top of it and centres it there.
void StayAboveCaller(Display *display, Window window)
{
    const Window caller = WindowOfCaller();
    if (caller == None)
        return;
    XWindowAttributes attributes;
    if (!lib::XGetWindowAttributes(display, window, &attributes))
        return;
    const Window top = TopLevelOf(display, attributes.root, caller);
    if (top != None && top != window)
        lib::XSetTransientForHint(display, window, top);
}

} // namespace

void SetWindowProperties(Display *display, Window window, const ServerFacts &server, const BoxRect &place,
                         const std::string &title)
{
    SetText(display, window, server, server.atoms[NetWmName], title);
    SetText(display, window, server, server.atoms[NetWmIconName], title);
    // WM_NAME too, for window managers that read only that; most take
    // UTF8_STRING there as well.
    SetText(display, window, server, XA_WM_NAME, title);
    SetText(display, window, server, XA_WM_ICON_NAME, title);

    // The class names the tool: "askyn", "Askyn".
    char name[64];
    std::snprintf(name, sizeof name, "%s", program_invocation_short_name);
    char className[64];
    std::snprintf(className, sizeof className, "%s", name);
    if (className[0] >= 'a' && className[0] <= 'z')
        className[0] = char(className[0] - 'a' + 'A');
    XClassHint classHint = {name, className};
    lib::XSetClassHint(display, window, &classHint);

    XSizeHints *size = lib::XAllocSizeHints();
    if (size) {
        size->flags = PPosition | PSize | PMinSize | PMaxSize;
        size->x = place.x;
        size->y = place.y;
        size->min_width = size->max_width = size->width = place.width;
        size->min_height = size->max_height = size->height = place.height;
        lib::XSetWMNormalHints(display, window, size);
        lib::XFree(size);
    }
    XWMHints *hints = lib::XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        lib::XSetWMHints(display, window, hints);
        lib::XFree(hints);
    }
    Atom protocols[] = {server.atoms[WmDeleteWindow], server.atoms[NetWmPing]};
    lib::XSetWMProtocols(display, window, protocols, 2);
    lib::XChangeProperty(display, window, server.atoms[NetWmWindowType], XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char *>(&server.atoms[NetWmWindowTypeDialog]), 1);
    const long pid = getpid();
    lib::XChangeProperty(display, window, server.atoms[NetWmPid], XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char *>(&pid), 1);
    // The pid means something only on the machine it is of.
    utsname host;
    if (uname(&host) == 0)
        lib::XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char *>(host.nodename), int(std::strlen(host.nodename)));
    StayAboveCaller(display, window);
}

void ActivateWindow(Display *display, int screen, Window window, const ServerFacts &server)
{
    lib::XRaiseWindow(display, window);
    lib::XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const Window root = RootWindow(display, screen);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    const bool managed = lib::XGetWindowProperty(display, root, server.atoms[NetSupportingWmCheck], 0, 1, False,
                                                 XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                         count == 1;
    if (data)
        lib::XFree(data);
    if (!managed)
        return;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = server.atoms[NetActiveWindow];
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = CurrentTime;
    lib::XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void TakeFocus(Display *display, Window window, Time time)
{
    // A box that is not viewable by the time the server sees this gets
    // BadMatch, which is no reason to give up (x11_errors.cpp).
    lib::XSetInputFocus(display, window, RevertToParent, time);
}

void AnswerPing(Display *display, int screen, XClientMessageEvent &message)
{
    const Window root = RootWindow(display, screen);
    message.window = root;
    lib::XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                    reinterpret_cast<XEvent *>(&message));
}
