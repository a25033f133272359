#include "x11_window.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

void SetText(Display *display, Window window, const ServerFacts &server, Atom property, const std::string &utf8)
{
    XChangeProperty(display, window, property, server.atoms[Utf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()));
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
    XSetClassHint(display, window, &classHint);

    XSizeHints *size = XAllocSizeHints();
    if (size) {
        size->flags = PPosition | PSize | PMinSize | PMaxSize;
        size->x = place.x;
        size->y = place.y;
        size->min_width = size->max_width = size->width = place.width;
        size->min_height = size->max_height = size->height = place.height;
        XSetWMNormalHints(display, window, size);
        XFree(size);
    }
    XWMHints *hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display, window, hints);
        XFree(hints);
    }
    Atom protocols[] = {server.atoms[WmDeleteWindow], server.atoms[NetWmPing]};
    XSetWMProtocols(display, window, protocols, 2);
    XChangeProperty(display, window, server.atoms[NetWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&server.atoms[NetWmWindowTypeDialog]), 1);
    const long pid = getpid();
    XChangeProperty(display, window, server.atoms[NetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
}

void ActivateWindow(Display *display, int screen, Window window, const ServerFacts &server)
{
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const Window root = RootWindow(display, screen);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    const bool managed = XGetWindowProperty(display, root, server.atoms[NetSupportingWmCheck], 0, 1, False,
                                            XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                         count == 1;
    if (data)
        XFree(data);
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
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void TakeFocus(Display *display, Window window, Time time)
{
    // A box that is not viewable by the time the server sees this gets
    // BadMatch, which is no reason to give up (x11_errors.cpp).
    XSetInputFocus(display, window, RevertToParent, time);
}

void AnswerPing(Display *display, int screen, XClientMessageEvent &message)
{
    const Window root = RootWindow(display, screen);
    message.window = root;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               reinterpret_cast<XEvent *>(&message));
}
