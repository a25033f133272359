// The message box on an X display: Xlib for the window, Xft for the text.
#include "x11_box.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <system_error>
#include <mutex>
#include <thread>
#include <time.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include "a11y.h"
#include "ending_signals.h"
#include "thread_left_behind.h"
#include "narrow_text.h"
#include "text_layout.h"
#include "x11_a11y.h"
#include "x11_fonts.h"
#include "x11_geometry.h"
#include "x11_key_input.h"
#include "x11_label_draw.h"
#include "x11_libraries.h"
#include "x11_look.h"
#include "x11_metrics.h"
#include "x11_monitors.h"
#include "x11_paint.h"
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
    BoxLabel label;
    BoxAnswer answer;
    BoxRect place;
};

// The colours Xft draws with: the background, the text and the labels.
enum Shade { Background, Ink, AccentInk, ShadeCount };

const Rgb shadeColours[ShadeCount] = {lookBackground, lookInk, LookOfButton({true, false, false, false}).ink};

// What the server says before the box is laid out.
struct ServerFacts {
    Atom atoms[AtomCount];
    double dpi;
    BoxRect monitor; // the one the box goes on
};

// Everything the box owns.
struct Box {
    Display *display;
    int screen;
    Window window;
    Pixmap canvas; // the whole box is drawn here, then copied in one request
    GC gc;
    XftDraw *draw;
    ServerFacts server;
    XftColor shades[ShadeCount];
    int shadesAllocated;
    BoxFonts fonts;
    BoxShaper shaper;
    std::u32string text;
    TextLayout layout;
    BoxGeometry geometry;
    BoxGeometry natural; // as laid out, before a window manager sized the window
    double scale;
    int lineHeight;
    BoxLabels labels;
    Button buttons[2];
    int buttonCount;
    int focus;
    int pressed; // the button under a held mouse button, or -1
    int hovered; // the button under the pointer, or -1
    bool yesNo;
    bool activated;
    bool gone; // the window was destroyed under the box
    std::string caption; // UTF-8, for screen readers
    bool a11yAsked;      // whether joining their bus was tried
    A11y *a11y;          // the box on the accessibility bus, or null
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

// With the connection below: on the thread that connects, the connection's
// loss stops that thread and no more.
void StopIfConnecting();

int OnConnectionLost(Display *)
{
    StopIfConnecting();
    // Nothing is written to standard output while the box is up, so ending
    // here gives what a box that could not go on must: no answer, status 0.
    // Xlib itself would end with status 1.
    std::_Exit(0);
}

int MeasureGlyph(char32_t ch, void *fonts)
{
    return GlyphFor(*static_cast<BoxFonts *>(fonts), ch).advance;
}

void Layout(Box &box)
{
    const BoxButtons buttons = box.yesNo ? ButtonsYesNo : ButtonsOk;
    const BoxMetrics metrics = MeasureBox(box.fonts, box.server.monitor, box.server.dpi, buttons, box.labels);
    const BoxTextRoom room = RoomForText(metrics);
    box.lineHeight = metrics.lineHeight;
    const TextLimits limits = {room.maxWidth, std::size_t(room.maxLines), MeasureGlyph(U'\u2026', &box.fonts)};
    box.layout = LayoutText(box.text, limits, MeasureShaped, &box.shaper);
    box.geometry = PlaceBox(metrics, box.layout.width, int(box.layout.lines.size()));
    box.natural = box.geometry;
    box.scale = metrics.scale;
    for (int i = 0; i < box.buttonCount; ++i)
        box.buttons[i].place = box.geometry.buttons[i];
}

void SetText(Box &box, Atom property, const std::string &utf8)
{
    XChangeProperty(box.display, box.window, property, box.server.atoms[Utf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()));
}

void SetProperties(Box &box, const std::string &title)
{
    SetText(box, box.server.atoms[NetWmName], title);
    SetText(box, box.server.atoms[NetWmIconName], title);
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
    Atom protocols[] = {box.server.atoms[WmDeleteWindow], box.server.atoms[NetWmPing]};
    XSetWMProtocols(box.display, box.window, protocols, 2);
    XChangeProperty(box.display, box.window, box.server.atoms[NetWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&box.server.atoms[NetWmWindowTypeDialog]), 1);
    const long pid = getpid();
    XChangeProperty(box.display, box.window, box.server.atoms[NetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
}

bool CreateBoxWindow(Box &box)
{
    const Window root = RootWindow(box.display, box.screen);
    const BoxRect &place = box.geometry.window;
    box.canvas = XCreatePixmap(box.display, root, unsigned(place.width), unsigned(place.height),
                               unsigned(DefaultDepth(box.display, box.screen)));
    // Until the window is up, the canvas is its background too: the server
    // shows the first frame as it maps the window, with no Expose to wait
    // for.
    XSetWindowAttributes attributes;
    attributes.background_pixmap = box.canvas;
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | EnterWindowMask |
        LeaveWindowMask | PointerMotionMask;
    box.window = XCreateWindow(box.display, root, place.x, place.y, unsigned(place.width), unsigned(place.height),
                               0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask,
                               &attributes);
    if (box.window == None)
        return false;
    box.gc = XCreateGC(box.display, box.window, 0, nullptr);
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

void DrawButton(Box &box, int index)
{
    const Button &button = box.buttons[index];
    const BoxRect &place = button.place;
    // The first button is the default one, the one Return presses at first.
    const ButtonState state = {index == 0, index == box.focus, index == box.hovered,
                               index == box.pressed && index == box.hovered};
    PaintButton(box.display, box.canvas, ScreenBlends(box.display, box.screen) ? XftDrawPicture(box.draw) : None,
                place, state, box.scale);
    XftColor *ink = &box.shades[state.isDefault ? AccentInk : Ink];
    DrawButtonLabel(box.fonts, box.draw, ink, place, box.lineHeight, button.label);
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
    // The right edge moves with the content when a window manager has made
    // the window larger: the text block's left plus the natural width.
    const int right = block.x + box.natural.window.width - 2 * box.natural.padding;
    DrawShapedText(box.shaper, box.draw, &box.shades[Ink], block.x, right, block.y, box.lineHeight, box.text,
                   box.layout);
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
    const bool managed = XGetWindowProperty(box.display, root, box.server.atoms[NetSupportingWmCheck], 0, 1, False,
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
    event.xclient.message_type = box.server.atoms[NetActiveWindow];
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

// The box as screen readers see it, as it is drawn: the whole text, the
// labels shown, the places of the buttons.
A11yView ViewOf(const Box &box)
{
    A11yView view = {};
    view.tool = program_invocation_short_name;
    view.caption = box.caption;
    view.text = box.text;
    view.buttonCount = box.buttonCount;
    view.width = box.geometry.window.width;
    view.height = box.geometry.window.height;
    const BoxRect &text = box.geometry.text;
    view.textBlock = {text.x, text.y, text.width, text.height};
    for (int i = 0; i < box.buttonCount; ++i) {
        const BoxRect &b = box.buttons[i].place;
        view.labels[i] = TextToUtf8(box.buttons[i].label.text);
        view.buttons[i] = {b.x, b.y, b.width, b.height};
    }
    return view;
}

// A window manager gave the window another size: a new canvas of that size,
// the content centred in it.
void Resize(Box &box, int width, int height)
{
    if (width == box.geometry.window.width && height == box.geometry.window.height)
        return;
    const Pixmap canvas = XCreatePixmap(box.display, box.window, unsigned(width), unsigned(height),
                                        unsigned(DefaultDepth(box.display, box.screen)));
    XftDrawChange(box.draw, canvas);
    if (!box.activated)
        XSetWindowBackgroundPixmap(box.display, box.window, canvas);
    XFreePixmap(box.display, box.canvas);
    box.canvas = canvas;
    box.geometry = CentreInWindow(box.natural, width, height);
    for (int i = 0; i < box.buttonCount; ++i)
        box.buttons[i].place = box.geometry.buttons[i];
    A11yRelaid(box.a11y, ViewOf(box));
    Draw(box);
}

// The pointer is at x, y in the window, or outside it.
void Hover(Box &box, bool inside, int x, int y)
{
    const int hovered = inside ? ButtonAt(box, x, y) : -1;
    if (hovered != box.hovered) {
        box.hovered = hovered;
        Draw(box);
    }
}

void MoveFocus(Box &box, int step)
{
    box.focus = (box.focus + step + box.buttonCount) % box.buttonCount;
    Draw(box);
}

// The answer a key gives, or AnswerNone for none.
BoxAnswer OnKey(Box &box, XKeyEvent &key)
{
    const KeyMeaning meaning = MeaningOfKey(ReadKey(key), box.yesNo ? ButtonsYesNo : ButtonsOk, box.labels);
    switch (meaning.effect) {
    case KeyPressesFocused:
        return box.buttons[box.focus].answer;
    case KeyMovesFocus:
        MoveFocus(box, meaning.value);
        return AnswerNone;
    case KeyPressesButton:
        return meaning.value >= 0 && meaning.value < box.buttonCount ? box.buttons[meaning.value].answer
                                                                      : AnswerNone;
    case KeyDoesNothing:
        return AnswerNone;
    }
    return AnswerNone;
}

BoxAnswer OnClientMessage(Box &box, XClientMessageEvent &message)
{
    if (message.message_type != box.server.atoms[WmProtocols] || message.format != 32)
        return AnswerNone;
    const Atom protocol = Atom(message.data.l[0]);
    if (protocol == box.server.atoms[WmDeleteWindow])
        return box.yesNo ? AnswerNo : AnswerOk;
    if (protocol == box.server.atoms[NetWmPing]) {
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
            // Once shown, a plain background: a tiled canvas would repeat
            // the picture wherever a window manager makes the window larger,
            // until the box has drawn it anew.
            XSetWindowBackground(box.display, box.window, box.shades[Background].pixel);
            Activate(box);
        }
        return AnswerNone;
    case KeyPress:
        return OnKey(box, event.xkey);
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            box.pressed = ButtonAt(box, event.xbutton.x, event.xbutton.y);
            box.hovered = box.pressed; // no motion may have come before the press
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
    case MotionNotify:
        Hover(box, true, event.xmotion.x, event.xmotion.y);
        return AnswerNone;
    case EnterNotify:
        Hover(box, true, event.xcrossing.x, event.xcrossing.y);
        return AnswerNone;
    case LeaveNotify:
        Hover(box, false, 0, 0);
        return AnswerNone;
    case ConfigureNotify:
        if (event.xconfigure.window == box.window)
            Resize(box, event.xconfigure.width, event.xconfigure.height);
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

void WhereIsBox(void *context, int &x, int &y)
{
    Box &box = *static_cast<Box *>(context);
    WindowOnScreen(box.display, box.screen, box.window, x, y);
}

void StartA11y(Box &box)
{
    box.a11yAsked = true;
    // The root window is asked only when there is a bus to join, and only
    // once the server has drawn the first frame.
    if (!A11yMayJoin())
        return;
    XSync(box.display, False);
    box.a11y = A11yStart(ViewOf(box), AtSpiBusOfRoot(box.display, box.screen), WhereIsBox, &box);
}

BoxAnswer RunEvents(Box &box)
{
    pollfd connection = {ConnectionNumber(box.display), POLLIN, 0};
    pollfd waits[2];
    for (;;) {
        // XPending sends what the last events drew and reads what has come;
        // an error it reads is handled before it returns.
        while (XPending(box.display) > 0) {
            XEvent event;
            XNextEvent(box.display, &event);
            const BoxAnswer answer = OnEvent(box, event);
            if (requestFailed || box.gone)
                return AnswerNone;
            if (answer != AnswerNone)
                return answer;
        }
        if (requestFailed)
            return AnswerNone;
        // Screen readers learn of the box once it is up and the server has
        // drawn the first frame that came with the map: joining their bus,
        // or loading what asks whether there is one, never delays it. Its
        // round trips may queue events, so they are read before any wait.
        if (box.activated && !box.a11yAsked) {
            StartA11y(box);
            continue;
        }
        A11yUpdate(box.a11y, {box.focus, box.activated, 0, 0});
        waits[0] = connection;
        const int count = 1 + A11yPollFds(box.a11y, waits + 1);
        // The only wait. An ending signal needs none of it: it ends the
        // process wherever it comes (EndAtOnce).
        if (poll(waits, nfds_t(count), -1) < 0 && errno != EINTR)
            return AnswerNone;
        // A reader's press is a click on that button.
        const int pressed = A11yDispatch(box.a11y, waits + 1, count - 1);
        if (pressed >= 0)
            return box.buttons[pressed].answer;
    }
}

BoxAnswer RunBox(Box &box, const ServerFacts &facts, const char *caption, const char *text, BoxButtons buttons)
{
    box.screen = DefaultScreen(box.display);
    box.server = facts;
    box.yesNo = buttons == ButtonsYesNo;
    box.buttonCount = BoxButtonCount(buttons);
    const BoxAnswer answers[2] = {box.yesNo ? AnswerYes : AnswerOk, AnswerNo};
    box.labels = LabelsFromEnvironment(buttons);
    for (int i = 0; i < box.buttonCount; ++i)
        box.buttons[i] = {box.labels.labels[i], answers[i], {0, 0, 0, 0}};
    box.focus = 0;
    box.pressed = -1;
    box.hovered = -1;
    Visual *visual = DefaultVisual(box.display, box.screen);
    const Colormap colormap = DefaultColormap(box.display, box.screen);
    for (; box.shadesAllocated < ShadeCount; ++box.shadesAllocated)
    {
        const Rgb &c = shadeColours[box.shadesAllocated];
        const XRenderColor value = {static_cast<unsigned short>(c.r * 257), static_cast<unsigned short>(c.g * 257),
                                    static_cast<unsigned short>(c.b * 257), 0xffff};
        if (XftColorAllocValue(box.display, visual, colormap, &value, &box.shades[box.shadesAllocated]))
            continue;
        // A colormap with no cell left for it (an 8-bit one that other
        // programs filled): black or white, which every colormap has.
        const unsigned short level = NearerWhite(c) ? 0xffff : 0;
        const XRenderColor blackOrWhite = {level, level, level, 0xffff};
        if (!XftColorAllocValue(box.display, visual, colormap, &blackOrWhite, &box.shades[box.shadesAllocated]))
            return AnswerNone;
    }
    if (!OpenBoxFonts(box.fonts, box.display, box.screen, box.server.dpi) || !OpenShaper(box.shaper, box.fonts))
        return AnswerNone;
    box.text = DropUnseenZeroWidth(PrepareText(NarrowToText(text), 0, TabsKept), MaxZeroWidthRun, MeasureGlyph,
                                   &box.fonts);
    // The glyphs just measured go to the server now, which stores them while
    // the lines are shaped and the box drawn.
    XFlush(box.display);
    Layout(box);
    if (!CreateBoxWindow(box))
        return AnswerNone;
    Draw(box);
    XFlush(box.display);
    box.caption = NarrowToUtf8(caption);
    SetProperties(box, box.caption);
    XMapWindow(box.display, box.window);
    return RunEvents(box);
}

void CloseBox(Box &box)
{
    A11yStop(box.a11y);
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
// connection and never answers would hang the tool for ever. Past this from
// the start, the display counts as none.
const int ConnectMilliseconds = 5000;

// What the box must ask the server before it can lay itself out: the atoms,
// the dpi and the monitor. What Xft's first font needs besides is made ready
// with them: the picture formats, Xft's facts about the display and its
// FreeType library.
void AskServer(Display *display, ServerFacts &facts)
{
    XInternAtoms(display, const_cast<char **>(atomNames), AtomCount, False, facts.atoms);
    facts.dpi = ScreenDpi(display);
    facts.monitor = MonitorForBox(display, DefaultScreen(display));
    XRenderQueryFormats(display);
    XftDefaultHasRender(display);
    XftInitFtLibrary();
}

// What the connecting thread hands over, under the lock: the display and
// what it said, or that nobody waits for them any more, in which case the
// thread closes the display.
struct Handover {
    std::mutex lock;
    bool abandoned; // nobody waits any more
    bool given;     // the thread has handed over what it had
    Display *display;
    ServerFacts facts;
};

Handover handover;

// The connection once the box is done with it: open until the process ends.
Display *openDisplay;

// On the connecting thread, where it says that it is done; elsewhere -1.
thread_local int connectionDone = -1;

bool Abandoned()
{
    const std::lock_guard<std::mutex> guard(handover.lock);
    return handover.abandoned;
}

// Hands the display and what it said to the box, unless nobody waits for
// them any more or they were handed over already, and says it is done.
// Whether they were taken.
bool HandOver(Display *display, const ServerFacts &facts)
{
    bool taken;
    {
        const std::lock_guard<std::mutex> guard(handover.lock);
        taken = !handover.abandoned && !handover.given;
        if (taken) {
            handover.display = display;
            handover.facts = facts;
        }
        handover.given = true;
    }
    const char ready = 1;
    if (write(connectionDone, &ready, 1) < 0) {
        // Nobody reads any more.
    }
    return taken;
}

void StopIfConnecting()
{
    if (connectionDone < 0)
        return;
    // Lost before the box took it, the display counts as none (the terminal
    // box may take over); lost after it was given up for being late, it is
    // nobody's, and a terminal box that took over goes on. Xlib does not come
    // back from its handler: the thread waits here for the process to end.
    HandOver(nullptr, ServerFacts());
    for (;;)
        pause();
}

void Connect(int done)
{
    // Signals are for the thread that shows the box, whichever box it is: one
    // taken here would never end that box's wait.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    connectionDone = done;
    Display *display = XOpenDisplay(nullptr);
    // Without its libraries the box cannot be shown: that is no display.
    if (display && !LoadBoxLibraries()) {
        XCloseDisplay(display);
        display = nullptr;
    }
    ServerFacts facts = {};
    // The questions go on this thread too, under the same time limit: a
    // server that took the connection may still never answer them.
    if (display && !Abandoned())
        AskServer(display, facts);
    if (!HandOver(display, facts) && display)
        XCloseDisplay(display);
    close(done);
}

long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// The display and what it said, or null when there is none, it has not
// answered in time or an ending signal came first. The connection is made on
// a thread of its own, so that it can be waited for with a limit; one that is
// late is left behind (the process ends soon), and closes what it opens once
// it is done. Meanwhile this thread has fontconfig read its configuration
// and font lists, most of the start-up, which needs no display.
Display *OpenDisplayInTime(ServerFacts &facts)
{
    const long long deadline = NowMilliseconds() + ConnectMilliseconds;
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
    // From here an ending signal ends the tool where it comes: while
    // fontconfig reads, while the box is made and while it is up, whatever
    // the server does. The connecting thread was made with them blocked.
    EndAtOnce(true);
    // Here rather than on a thread of its own: the start-up measured shorter
    // so. Without a display named, the connection fails at once and nothing
    // needs fonts.
    const char *name = std::getenv("DISPLAY");
    if (name && *name)
        FcInit();
    pollfd answer = {done[0], POLLIN, 0};
    for (;;) {
        // Past the deadline, once more without waiting: a display that
        // answered while fontconfig read is taken.
        const long long left = std::max(0LL, deadline - NowMilliseconds());
        const timespec wait = {time_t(left / 1000), long(left % 1000) * 1000000};
        const int ready = ppoll(&answer, 1, &wait, nullptr);
        if (ready > 0 || (ready < 0 && errno != EINTR) || left == 0)
            break;
    }
    close(done[0]);
    Display *display;
    bool leftBehind;
    {
        const std::lock_guard<std::mutex> guard(handover.lock);
        handover.abandoned = true;
        leftBehind = !handover.given;
        display = handover.display;
        facts = handover.facts;
        handover.display = nullptr;
    }
    // A thread still connecting is left behind: the process must not end
    // through exit() while it may be inside Xlib.
    if (leftBehind)
        NoteThreadLeftBehind();
    return display;
}

} // namespace

bool ShowX11Box(const char *caption, const char *text, BoxButtons buttons, BoxAnswer &answer)
{
    // Before the connection: the questions asked on its thread come under
    // them too.
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnConnectionLost);
    ServerFacts facts = {};
    Display *const display = OpenDisplayInTime(facts);
    if (display == nullptr) {
        // The terminal box may take over: it ends by its own rule.
        EndAtOnce(false);
        return false;
    }
    Box box = {};
    box.display = display;
    answer = RunBox(box, facts, caption, text, buttons);
    // An answer is owed now: an ending signal waits until it is written.
    if (answer != AnswerNone)
        EndAtOnce(false);
    // No round trip on the way out (XCloseDisplay's XSync would be one): a
    // stalled server must not hold back the answer. What the box made goes
    // with the connection, which the process's end closes; the window goes
    // first.
    CloseBox(box);
    XFlush(display);
    openDisplay = display;
    EndAtOnce(false);
    return true;
}
