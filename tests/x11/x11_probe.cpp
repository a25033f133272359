// What the X11 tests and the benchmark need that xdotool does not do:
//   x11_probe close WINDOW        asks WINDOW to close as a window manager does
//   x11_probe destroy WINDOW      destroys WINDOW, as another client may
//   x11_probe wm-close WINDOW     asks the window manager to close WINDOW, as
//                                 its close button does
//   x11_probe wm-resize WINDOW WIDTH HEIGHT
//                                 asks the window manager to make WINDOW that
//                                 large, as a pager or a tiling rule does
//   x11_probe button WINDOW yes|no|ok
//                                 prints the middle of that button of the box
//                                 WINDOW, from the box's own fonts and geometry
//   x11_probe send-click WINDOW yes|no|ok
//                                 sends WINDOW a click on that button with
//                                 XSendEvent, as any client can
//   x11_probe launch PROGRAM ...  starts PROGRAM and prints, in milliseconds
//                                 from exec, when its first window was mapped
//                                 and when something was first drawn in it
//   x11_probe lock-group GROUP    locks the keyboard's group, as a layout
//                                 switch does, and checks that it holds
//   x11_probe press KEYCODE [shift]
//                                 presses and releases that key with XTEST,
//                                 Shift held if asked: the key itself, not a
//                                 keysym xdotool would map onto a spare one
//   x11_probe fill-colormap SECONDS
//                                 takes every free cell of the default
//                                 colormap, as programs on 8-bit displays
//                                 once did, prints how many, and holds them
//                                 for SECONDS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "x11_client.h"
#include "x11_libraries.h"
#include "x11_metrics.h"
#include "x11_monitors.h"

namespace {

int IgnoreError(Display *, XErrorEvent *)
{
    // The window may go away while it is being watched.
    return 0;
}

int Close(Display *display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

// A request to the window manager about WINDOW, as EWMH has pagers send them.
int AskWindowManager(Display *display, Window window, const char *message, long a, long b, long c, long d, long e)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    const long data[5] = {a, b, c, d, e};
    std::memcpy(event.xclient.data.l, data, sizeof data);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display, False);
    return 0;
}

// The middle of the named button of the box WINDOW, from the box's own fonts
// and geometry.
bool FindButton(Display *display, Window window, const char *name, int &x, int &y)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    const bool ok = std::strcmp(name, "ok") == 0;
    const BoxButtons buttons = ok ? ButtonsOk : ButtonsYesNo;
    const int index = std::strcmp(name, "no") == 0 ? 1 : 0;
    const int screen = DefaultScreen(display);
    const double dpi = ScreenDpi(display);
    BoxFonts fonts = {};
    if (!OpenBoxFonts(fonts, display, screen, dpi))
        return false;
    // The labels from the same locale variables as the box's, which the
    // probe is started with.
    const BoxMetrics metrics = MeasureBox(fonts, MonitorForBox(display, screen), dpi, buttons, LabelsFromEnvironment(buttons));
    CloseBoxFonts(fonts);
    // The box asks for its natural size as its least one; a window manager
    // may have made the window larger, and the box centres its content there.
    BoxGeometry natural = {};
    natural.window = {0, 0, attributes.width, attributes.height};
    XSizeHints hints;
    long supplied;
    if (XGetWMNormalHints(display, window, &hints, &supplied) && (hints.flags & PMinSize))
        natural.window = {0, 0, hints.min_width, hints.min_height};
    natural.buttonCount = BoxButtonCount(buttons);
    PlaceButtons(metrics, natural.window.width, natural.window.height, natural.buttons);
    const BoxRect place = CentreInWindow(natural, attributes.width, attributes.height).buttons[index];
    x = place.x + place.width / 2;
    y = place.y + place.height / 2;
    return true;
}

int PrintButton(Display *display, Window window, const char *name)
{
    int x, y;
    if (!FindButton(display, window, name, x, y))
        return 1;
    std::printf("%d %d\n", x, y);
    return 0;
}

int SendClick(Display *display, Window window, const char *name)
{
    int x, y;
    if (!FindButton(display, window, name, x, y))
        return 1;
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XSync(display, False);
    return 0;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Whether the window shows more than its background: any pixel differs from
// the one in the corner.
bool Drawn(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage *image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const unsigned long corner = XGetPixel(image, 0, 0);
    bool drawn = false;
    for (int y = 0; y < attributes.height && !drawn; y += 2)
        for (int x = 0; x < attributes.width && !drawn; ++x)
            drawn = XGetPixel(image, x, y) != corner;
    XDestroyImage(image);
    return drawn;
}

// Waits up to timeout ms for an event; false when none came.
bool WaitEvent(Display *display, int timeout)
{
    if (XPending(display))
        return true;
    pollfd p = {ConnectionNumber(display), POLLIN, 0};
    return poll(&p, 1, timeout) > 0 && XPending(display);
}

int Launch(Display *display, char **argv)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[0], argv);
        _exit(127);
    }
    Window window = None;
    double mapped = -1, drawn = -1;
    while (Since(start) < 10000 && drawn < 0) {
        if (window == None) {
            if (!WaitEvent(display, 100))
                continue;
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                mapped = Since(start);
                window = event.xmap.window;
            }
        } else if (Drawn(display, window)) {
            drawn = Since(start);
        } else {
            usleep(200);
        }
    }
    std::printf("%.2f %.2f\n", mapped, drawn);
    kill(child, SIGTERM);
    int status;
    waitpid(child, &status, 0);
    return mapped < 0 || drawn < 0 ? 1 : 0;
}

int LockGroup(Display *display, unsigned group)
{
    if (!XkbLockGroup(display, XkbUseCoreKbd, group))
        return 1;
    XSync(display, False);
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success || state.locked_group != group) {
        std::fprintf(stderr, "x11_probe: group %u did not lock\n", group);
        return 1;
    }
    return 0;
}

int Press(Display *display, unsigned keycode, bool shift)
{
    const unsigned shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (shift && !XTestFakeKeyEvent(display, shiftCode, True, CurrentTime))
        return 1;
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XSync(display, False);
    return 0;
}

int FillColormap(Display *display, unsigned seconds)
{
    const Colormap colormap = DefaultColormap(display, DefaultScreen(display));
    unsigned long pixel;
    int taken = 0;
    while (taken < 1 << 24 && XAllocColorCells(display, colormap, False, nullptr, 0, &pixel, 1))
        ++taken;
    std::printf("%d\n", taken);
    std::fflush(stdout);
    sleep(seconds);
    return 0;
}

int Run(Display *display, int argc, char **argv)
{
    if (std::strcmp(argv[1], "close") == 0)
        return Close(display, Window(std::strtoul(argv[2], nullptr, 0)));
    if (std::strcmp(argv[1], "destroy") == 0) {
        XDestroyWindow(display, Window(std::strtoul(argv[2], nullptr, 0)));
        XSync(display, False);
        return 0;
    }
    if (std::strcmp(argv[1], "wm-close") == 0)
        // The time, then 2: from a pager, which window managers obey.
        return AskWindowManager(display, Window(std::strtoul(argv[2], nullptr, 0)), "_NET_CLOSE_WINDOW",
                                CurrentTime, 2, 0, 0, 0);
    if (std::strcmp(argv[1], "wm-resize") == 0 && argc == 5)
        // Static gravity, width and height given, from a pager.
        return AskWindowManager(display, Window(std::strtoul(argv[2], nullptr, 0)), "_NET_MOVERESIZE_WINDOW",
                                10 | (1 << 10) | (1 << 11) | (2 << 12), 0, 0, std::atol(argv[3]),
                                std::atol(argv[4]));
    if (std::strcmp(argv[1], "send-click") == 0 && argc == 4)
        return SendClick(display, Window(std::strtoul(argv[2], nullptr, 0)), argv[3]);
    if (std::strcmp(argv[1], "button") == 0 && argc == 4)
        return PrintButton(display, Window(std::strtoul(argv[2], nullptr, 0)), argv[3]);
    if (std::strcmp(argv[1], "launch") == 0)
        return Launch(display, argv + 2);
    if (std::strcmp(argv[1], "lock-group") == 0)
        return LockGroup(display, unsigned(std::strtoul(argv[2], nullptr, 0)));
    if (std::strcmp(argv[1], "fill-colormap") == 0)
        return FillColormap(display, unsigned(std::strtoul(argv[2], nullptr, 0)));
    if (std::strcmp(argv[1], "press") == 0 && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "shift") == 0)))
        return Press(display, unsigned(std::strtoul(argv[2], nullptr, 0)), argc == 4);
    std::fprintf(stderr, "x11_probe: unknown command %s\n", argv[1]);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_probe close|destroy|wm-close WINDOW | wm-resize WINDOW WIDTH HEIGHT | button|send-click WINDOW yes|no|ok | launch PROGRAM [ARG...] | lock-group GROUP | press KEYCODE [shift] | fill-colormap SECONDS\n");
        return 2;
    }
    // The box's measures, which the probe takes as the box does, need them.
    if (!LoadXClient() || !LoadBoxLibraries())
        return 2;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_probe: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    // Closed on every path, so that the sanitizer build finds no leak of ours.
    const int status = Run(display, argc, argv);
    XCloseDisplay(display);
    return status;
}
