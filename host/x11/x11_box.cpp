// The message box on an X display: Xlib for the window, Xft for the text.
#include "x11_box.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "ending_signals.h"
#include "narrow_text.h"
#include "text_layout.h"
#include "x11_fonts.h"
#include "x11_geometry.h"
#include "x11_metrics.h"
#include "x11_shape.h"
#include "x11_unseen.h"

namespace {

enum AtomName {
    WmProtocols,
    WmDeleteWindow,
    NetWmPing,
    NetWmName,
    NetWmIconName,
    Utf8String,
    NetWmWindowType,
    NetWmWindowTypeDialog,
    NetWmPid,
    NetActiveWindow,
    NetSupportingWmCheck,
    AtomCount
};

const char *const atomNames[AtomCount] = {
    "WM_PROTOCOLS",        "WM_DELETE_WINDOW", "_NET_WM_PING",
    "_NET_WM_NAME",        "_NET_WM_ICON_NAME", "UTF8_STRING",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_PID",
    "_NET_ACTIVE_WINDOW",  "_NET_SUPPORTING_WM_CHECK"};

struct Button {
    const char *label;
    BoxAnswer answer;
    BoxRect place;
};

enum Shade { Background, Face, Edge, FocusEdge, FocusFace, PressedFace, Ink, ShadeCount };

const char *const shadeNames[ShadeCount] = {"#ececec", "#f8f8f8", "#8c8c8c", "#2a6ad0",
                                            "#dde8fa", "#c8d2e2", "#1e1e1e"};

// Everything the box owns.
struct Box {
    Display *display;
    int screen;
    Window window;
    Pixmap canvas; // the whole box is drawn here, then copied in one request
    GC gc;
    XftDraw *draw;
    Atom atoms[AtomCount];
    XftColor shades[ShadeCount];
    int shadesAllocated;
    BoxFonts fonts;
    BoxShaper shaper;
    std::u32string text;
    TextLayout layout;
    BoxGeometry geometry;
    int lineHeight;
    Button buttons[2];
    int buttonCount;
    int focus;
    int pressed; // the button under a held mouse button, or -1
    bool yesNo;
    bool activated;
    bool gone; // the window was destroyed under the box
};

// Set by the error handler when the server refused a request the box needs.
bool requestFailed;

struct ExpectedError {
    unsigned char request;
    unsigned char error;
};

// The errors that are no reason to give up, each for its own reason.
const ExpectedError expectedErrors[] = {
    // The focus is asked for on the first MapNotify; a window manager may
    // have unmapped or reparented the box by the time the server sees it.
    {X_SetInputFocus, BadMatch},
};

int OnProtocolError(Display *, XErrorEvent *error)
{
    for (const ExpectedError &expected : expectedErrors)
        if (error->request_code == expected.request && error->error_code == expected.error)
            return 0;
    // Any other means the box is not what it should be: give up without an
    // answer.
    requestFailed = true;
    return 0;
}

int OnConnectionLost(Display *)
{
    // Nothing is written to standard output while the box is up, so ending
    // here gives what a box that could not go on must: no answer, status 0.
    // Xlib itself would end with status 1.
    std::_Exit(0);
}

int MeasureGlyph(char32_t ch, void *fonts)
{
    return GlyphFor(*static_cast<BoxFonts *>(fonts), ch).advance;
}


void Layout(Box &box, double dpi)
{
    const BoxButtons buttons = box.yesNo ? ButtonsYesNo : ButtonsOk;
    const BoxMetrics metrics = MeasureBox(box.fonts, box.display, box.screen, dpi, buttons);
    const BoxTextRoom room = RoomForText(metrics);
    box.lineHeight = metrics.lineHeight;
    const TextLimits limits = {room.maxWidth, std::size_t(room.maxLines), MeasureGlyph(U'\u2026', &box.fonts)};
    box.layout = LayoutText(box.text, limits, MeasureShaped, &box.shaper);
    box.geometry = PlaceBox(metrics, box.layout.width, int(box.layout.lines.size()));
    for (int i = 0; i < box.buttonCount; ++i)
        box.buttons[i].place = box.geometry.buttons[i];
}

void SetText(Box &box, Atom property, const std::string &utf8)
{
    XChangeProperty(box.display, box.window, property, box.atoms[Utf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()));
}

void SetProperties(Box &box, const std::string &title)
{
    SetText(box, box.atoms[NetWmName], title);
    SetText(box, box.atoms[NetWmIconName], title);
    // WM_NAME too, for window managers that read only that; most take
    // UTF8_STRING there as well.
    SetText(box, XA_WM_NAME, title);
    SetText(box, XA_WM_ICON_NAME, title);

    // The class names the tool: "askyn", "Askyn".
    char name[64];
    std::snprintf(name, sizeof name, "%s", program_invocation_short_name);
    char className[64];
    std::snprintf(className, sizeof className, "%s", name);
    if (className[0] >= 'a' && className[0] <= 'z')
        className[0] = char(className[0] - 'a' + 'A');
    XClassHint classHint = {name, className};
    XSetClassHint(box.display, box.window, &classHint);

    XSizeHints *size = XAllocSizeHints();
    if (size) {
        size->flags = PPosition | PSize | PMinSize | PMaxSize;
        size->x = box.geometry.window.x;
        size->y = box.geometry.window.y;
        size->min_width = size->max_width = size->width = box.geometry.window.width;
        size->min_height = size->max_height = size->height = box.geometry.window.height;
        XSetWMNormalHints(box.display, box.window, size);
        XFree(size);
    }
    XWMHints *hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(box.display, box.window, hints);
        XFree(hints);
    }
    Atom protocols[] = {box.atoms[WmDeleteWindow], box.atoms[NetWmPing]};
    XSetWMProtocols(box.display, box.window, protocols, 2);
    XChangeProperty(box.display, box.window, box.atoms[NetWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&box.atoms[NetWmWindowTypeDialog]), 1);
    const long pid = getpid();
    XChangeProperty(box.display, box.window, box.atoms[NetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
}

bool CreateBoxWindow(Box &box)
{
    const Window root = RootWindow(box.display, box.screen);
    const BoxRect &place = box.geometry.window;
    XSetWindowAttributes attributes;
    attributes.background_pixel = box.shades[Background].pixel;
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    box.window = XCreateWindow(box.display, root, place.x, place.y, unsigned(place.width), unsigned(place.height),
                               0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                               &attributes);
    if (box.window == None)
        return false;
    box.gc = XCreateGC(box.display, box.window, 0, nullptr);
    box.canvas = XCreatePixmap(box.display, box.window, unsigned(place.width), unsigned(place.height),
                               unsigned(DefaultDepth(box.display, box.screen)));
    box.draw = XftDrawCreate(box.display, box.canvas, DefaultVisual(box.display, box.screen),
                             DefaultColormap(box.display, box.screen));
    return box.draw != nullptr;
}

void Fill(Box &box, Shade shade, int x, int y, int width, int height)
{
    XSetForeground(box.display, box.gc, box.shades[shade].pixel);
    XFillRectangle(box.display, box.canvas, box.gc, x, y, unsigned(std::max(0, width)),
                   unsigned(std::max(0, height)));
}

void Frame(Box &box, Shade shade, const BoxRect &r, int thickness)
{
    Fill(box, shade, r.x, r.y, r.width, thickness);
    Fill(box, shade, r.x, r.y + r.height - thickness, r.width, thickness);
    Fill(box, shade, r.x, r.y, thickness, r.height);
    Fill(box, shade, r.x + r.width - thickness, r.y, thickness, r.height);
}

void DrawButton(Box &box, int index)
{
    const Button &button = box.buttons[index];
    const BoxRect &place = button.place;
    const bool focused = index == box.focus;
    const Shade face = index == box.pressed ? PressedFace : focused ? FocusFace : Face;
    Fill(box, face, place.x, place.y, place.width, place.height);
    // The focus shows as a thick coloured frame with a thin line inside, so
    // that it reads in grey-scale too.
    if (focused) {
        const int thick = std::max(2, box.geometry.padding / 7);
        Frame(box, FocusEdge, place, thick);
        const BoxRect inner = {place.x + thick + 1, place.y + thick + 1, place.width - 2 * thick - 2,
                               place.height - 2 * thick - 2};
        Frame(box, Edge, inner, 1);
    } else {
        Frame(box, Edge, place, 1);
    }
    XftFont *primary = box.fonts.fonts[0];
    const int labelWidth = MeasureLabel(box.fonts, button.label);
    const int x = place.x + (place.width - labelWidth) / 2;
    const int baseline = place.y + (place.height - box.lineHeight) / 2 + primary->ascent;
    char32_t label[8];
    std::size_t length = 0;
    for (const char *p = button.label; *p && length < 8; ++p)
        label[length++] = static_cast<unsigned char>(*p);
    DrawRuns(box.fonts, box.draw, &box.shades[Ink], x, baseline, label, length);
    if (box.yesNo) {
        // Y and N answer too: underline them.
        const int first = MeasureGlyph(label[0], &box.fonts);
        XftDrawRect(box.draw, &box.shades[Ink], x, baseline + std::max(1, primary->descent / 2), unsigned(first),
                    unsigned(std::max(1, box.lineHeight / 14)));
    }
}

// Shows the finished picture in one request, so that no half-drawn state is
// ever seen.
void Present(Box &box)
{
    const BoxRect &place = box.geometry.window;
    XCopyArea(box.display, box.canvas, box.window, box.gc, 0, 0, unsigned(place.width), unsigned(place.height), 0,
              0);
}

void Draw(Box &box)
{
    const BoxRect &place = box.geometry.window;
    Fill(box, Background, 0, 0, place.width, place.height);
    const BoxRect &block = box.geometry.text;
    DrawShapedText(box.shaper, box.draw, &box.shades[Ink], block.x, place.width - box.geometry.padding, block.y,
                   box.lineHeight, box.text, box.layout);
    for (int i = 0; i < box.buttonCount; ++i)
        DrawButton(box, i);
    Present(box);
}

void Activate(Box &box)
{
    XRaiseWindow(box.display, box.window);
    XSetInputFocus(box.display, box.window, RevertToParent, CurrentTime);
    // A window manager may refuse a plain focus change; ask it as well.
    const Window root = RootWindow(box.display, box.screen);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    const bool managed = XGetWindowProperty(box.display, root, box.atoms[NetSupportingWmCheck], 0, 1, False,
                                            XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                         count == 1;
    if (data)
        XFree(data);
    if (!managed)
        return;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = box.window;
    event.xclient.message_type = box.atoms[NetActiveWindow];
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(box.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

int ButtonAt(const Box &box, int x, int y)
{
    for (int i = 0; i < box.buttonCount; ++i) {
        const BoxRect &b = box.buttons[i].place;
        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
            return i;
    }
    return -1;
}

void MoveFocus(Box &box, int step)
{
    box.focus = (box.focus + step + box.buttonCount) % box.buttonCount;
    Draw(box);
}

// The answer a key gives, or AnswerNone for none.
BoxAnswer OnKey(Box &box, XKeyEvent &key)
{
    char chars[8];
    KeySym sym = NoSymbol;
    XLookupString(&key, chars, sizeof chars, &sym, nullptr);
    const bool shift = key.state & ShiftMask;
    switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
    case XK_KP_Space:
        return box.buttons[box.focus].answer;
    case XK_Tab:
        MoveFocus(box, shift ? -1 : 1);
        return AnswerNone;
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Up:
        MoveFocus(box, -1);
        return AnswerNone;
    case XK_Right:
    case XK_Down:
        MoveFocus(box, 1);
        return AnswerNone;
    case XK_y:
    case XK_Y:
        return box.yesNo ? AnswerYes : AnswerNone;
    case XK_n:
    case XK_N:
        return box.yesNo ? AnswerNo : AnswerNone;
    case XK_Escape:
        // A question has no safe default to fall back on; a notice has.
        return box.yesNo ? AnswerNone : AnswerOk;
    default:
        return AnswerNone;
    }
}

BoxAnswer OnClientMessage(Box &box, XClientMessageEvent &message)
{
    if (message.message_type != box.atoms[WmProtocols] || message.format != 32)
        return AnswerNone;
    const Atom protocol = Atom(message.data.l[0]);
    if (protocol == box.atoms[WmDeleteWindow])
        return box.yesNo ? AnswerNo : AnswerOk;
    if (protocol == box.atoms[NetWmPing]) {
        const Window root = RootWindow(box.display, box.screen);
        message.window = root;
        XSendEvent(box.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   reinterpret_cast<XEvent *>(&message));
    }
    return AnswerNone;
}

// What one event does to the box; the answer it gives, or AnswerNone.
BoxAnswer OnEvent(Box &box, XEvent &event)
{
    // Any client can send a key or a click with XSendEvent, focused or not,
    // and would answer for the user; the server marks those. Real input,
    // XTEST's included, is not marked; client messages always are.
    const bool input = event.type == KeyPress || event.type == ButtonPress || event.type == ButtonRelease;
    if (input && event.xany.send_event)
        return AnswerNone;
    switch (event.type) {
    case Expose:
        // The picture is whole in the canvas: only copy it again.
        if (event.xexpose.count == 0)
            Present(box);
        return AnswerNone;
    case MapNotify:
        if (!box.activated && event.xmap.window == box.window) {
            box.activated = true;
            Activate(box);
        }
        return AnswerNone;
    case KeyPress:
        return OnKey(box, event.xkey);
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            box.pressed = ButtonAt(box, event.xbutton.x, event.xbutton.y);
            if (box.pressed >= 0)
                box.focus = box.pressed;
            Draw(box);
        }
        return AnswerNone;
    case ButtonRelease:
        if (event.xbutton.button == Button1 && box.pressed >= 0) {
            // Only a release on the button that was pressed presses it.
            const int released = ButtonAt(box, event.xbutton.x, event.xbutton.y);
            const int pressed = box.pressed;
            box.pressed = -1;
            Draw(box);
            if (released == pressed)
                return box.buttons[released].answer;
        }
        return AnswerNone;
    case ClientMessage:
        return OnClientMessage(box, event.xclient);
    case DestroyNotify:
        // Another client has destroyed the window: nobody can answer now.
        if (event.xdestroywindow.window == box.window) {
            box.window = None;
            box.gone = true;
        }
        return AnswerNone;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        return AnswerNone;
    default:
        return AnswerNone;
    }
}

// Whether an ending signal has come, let in now if it is waiting: a wait
// that returns because the connection is ready leaves a signal that came with
// it blocked, and the events that came with it must not answer first.
bool Ended()
{
    const timespec now = {0, 0};
    ppoll(nullptr, 0, &now, EndingSignalsOpen());
    return EndingSignalCame();
}

BoxAnswer RunEvents(Box &box)
{
    pollfd connection = {ConnectionNumber(box.display), POLLIN, 0};
    for (;;) {
        if (Ended())
            return AnswerNone;
        // XPending sends what the last events drew and reads what has come;
        // an error it reads is handled before it returns.
        while (XPending(box.display) > 0) {
            XEvent event;
            XNextEvent(box.display, &event);
            const BoxAnswer answer = OnEvent(box, event);
            if (requestFailed || box.gone || EndingSignalCame())
                return AnswerNone;
            if (answer != AnswerNone)
                return answer;
        }
        if (requestFailed)
            return AnswerNone;
        // The only wait: the ending signals come in here and nowhere else.
        if (ppoll(&connection, 1, nullptr, EndingSignalsOpen()) < 0 && errno != EINTR)
            return AnswerNone;
    }
}

BoxAnswer RunBox(Box &box, const char *caption, const char *text, BoxButtons buttons)
{
    box.screen = DefaultScreen(box.display);
    box.yesNo = buttons == ButtonsYesNo;
    box.buttonCount = BoxButtonCount(buttons);
    const BoxAnswer answers[2] = {box.yesNo ? AnswerYes : AnswerOk, AnswerNo};
    for (int i = 0; i < box.buttonCount; ++i)
        box.buttons[i] = {BoxButtonLabel(buttons, i), answers[i], {0, 0, 0, 0}};
    box.focus = 0;
    box.pressed = -1;
    XInternAtoms(box.display, const_cast<char **>(atomNames), AtomCount, False, box.atoms);
    Visual *visual = DefaultVisual(box.display, box.screen);
    const Colormap colormap = DefaultColormap(box.display, box.screen);
    for (; box.shadesAllocated < ShadeCount; ++box.shadesAllocated)
        if (!XftColorAllocName(box.display, visual, colormap, shadeNames[box.shadesAllocated],
                               &box.shades[box.shadesAllocated]))
            return AnswerNone;
    const double dpi = ScreenDpi(box.display);
    if (!OpenFontsForBox(box.fonts, box.display, box.screen, dpi) || !OpenShaper(box.shaper, box.fonts))
        return AnswerNone;
    box.text = DropUnseenZeroWidth(PrepareText(NarrowToText(text), 0, TabsKept), MaxZeroWidthRun, MeasureGlyph,
                                   &box.fonts);
    Layout(box, dpi);
    if (!CreateBoxWindow(box))
        return AnswerNone;
    Draw(box);
    SetProperties(box, NarrowToUtf8(caption));
    XMapWindow(box.display, box.window);
    return RunEvents(box);
}

void CloseBox(Box &box)
{
    if (box.draw)
        XftDrawDestroy(box.draw);
    Visual *visual = DefaultVisual(box.display, box.screen);
    const Colormap colormap = DefaultColormap(box.display, box.screen);
    for (int i = 0; i < box.shadesAllocated; ++i)
        XftColorFree(box.display, visual, colormap, &box.shades[i]);
    CloseShaper(box.shaper);
    CloseBoxFonts(box.fonts);
    if (box.canvas != None)
        XFreePixmap(box.display, box.canvas);
    if (box.gc)
        XFreeGC(box.display, box.gc);
    if (box.window != None)
        XDestroyWindow(box.display, box.window);
}

// XOpenDisplay has no time limit of its own: a display that accepts the
// connection and never answers would hang the tool for ever. Past this, the
// display counts as none.
const int ConnectMilliseconds = 5000;

void Connect(int done)
{
    Display *display = XOpenDisplay(nullptr);
    if (write(done, &display, sizeof display) != ssize_t(sizeof display) && display)
        XCloseDisplay(display);
    close(done);
}

long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// The display, or null when there is none or it has not answered in time.
// The connection is made on a thread of its own, so that it can be waited for
// with a limit; one that is late is left behind, as the process ends soon.
Display *OpenDisplayInTime()
{
    int done[2];
    if (pipe2(done, O_CLOEXEC) != 0)
        return nullptr;
    try {
        std::thread(Connect, done[1]).detach();
    } catch (const std::system_error &) {
        close(done[0]);
        close(done[1]);
        return nullptr;
    }
    pollfd answer = {done[0], POLLIN, 0};
    const long long deadline = NowMilliseconds() + ConnectMilliseconds;
    for (;;) {
        const long long left = deadline - NowMilliseconds();
        if (left <= 0)
            return nullptr; // the thread may still write: done[0] stays open
        const timespec wait = {time_t(left / 1000), long(left % 1000) * 1000000};
        const int ready = ppoll(&answer, 1, &wait, EndingSignalsOpen());
        if (ready > 0)
            break;
        if ((ready < 0 && errno != EINTR) || EndingSignalCame())
            return nullptr;
    }
    Display *display = nullptr;
    const bool received = read(done[0], &display, sizeof display) == ssize_t(sizeof display);
    close(done[0]);
    return received ? display : nullptr;
}

} // namespace

bool ShowX11Box(const char *caption, const char *text, BoxButtons buttons, BoxAnswer &answer)
{
    Display *const display = OpenDisplayInTime();
    if (display == nullptr) {
        // An ending signal while connecting ends the box, not just this try.
        if (EndingSignalCame()) {
            answer = AnswerNone;
            return true;
        }
        return false;
    }
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnConnectionLost);
    Box box = {};
    box.display = display;
    answer = RunBox(box, caption, text, buttons);
    CloseBox(box);
    XCloseDisplay(display);
    return true;
}
