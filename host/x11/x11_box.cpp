// The message box on an X display: Xlib for the window, Xft for the text.
// What the box is (its look, geometry, labels, keys and state) is the
// dialog's (host/dialog); here is only what talks to the X server.
#include "x11_box.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "a11y.h"
#include "box_geometry.h"
#include "box_labels.h"
#include "box_look.h"
#include "box_state.h"
#include "ending_signals.h"
#include "narrow_text.h"
#include "text_layout.h"
#include "unseen_text.h"
#include "x11_a11y.h"
#include "x11_client.h"
#include "x11_clipboard.h"
#include "x11_connect.h"
#include "x11_errors.h"
#include "x11_fonts.h"
#include "x11_keys.h"
#include "x11_label_draw.h"
#include "x11_metrics.h"
#include "x11_paint.h"
#include "x11_palette.h"
#include "x11_primary_font.h"
#include "x11_server.h"
#include "x11_shape.h"
#include "x11_window.h"

namespace {

// Everything the box owns.
struct Box {
    Display *display;
    int screen;
    Window window;
    Pixmap canvas; // the whole box is drawn here, then copied in one request
    GC gc;
    XftDraw *draw;
    ServerFacts server;
    X11Palette palette;
    BoxFonts fonts;
    BoxShaper shaper;
    std::u32string text;
    TextLayout layout;
    BoxGeometry geometry;
    BoxGeometry natural; // as laid out, before a window manager sized the window
    double scale;
    int lineHeight;
    BoxLabels labels;
    TextLayout labelLayouts[2]; // of labels written right to left, to be shaped
    BoxState state;
    bool activated;
    bool mapped; // on the screen now: a client can unmap the window and map it again
    bool gone; // the window was destroyed under the box
    bool keyboard; // the window has the keyboard's focus
    std::string caption; // UTF-8, for screen readers
    bool a11yAsked;      // whether joining their bus was tried
    A11y *a11y;          // the box on the accessibility bus, or null
};

// The connection once the box is done with it: open until the process ends,
// which closes it, and held here so that what Xlib keeps for it stays
// reachable for the leak checker rather than counted as lost.
Display *openDisplay;

int MeasureGlyph(char32_t ch, void *fonts)
{
    return GlyphFor(*static_cast<BoxFonts *>(fonts), ch).advance;
}

void Layout(Box &box)
{
    const BoxMetrics metrics =
        MeasureBox(box.fonts, box.server.monitor, box.server.dpi, box.state.buttons, box.labels);
    const BoxTextRoom room = RoomForText(metrics);
    box.lineHeight = metrics.lineHeight;
    for (int i = 0; i < box.labels.count; ++i)
        box.labelLayouts[i] = LayoutShapedLabel(box.shaper.core, box.labels.labels[i]);
    const TextLimits limits = {room.maxWidth, std::size_t(room.maxLines), MeasureGlyph(U'\u2026', &box.fonts)};
    box.layout = LayoutText(box.text, limits, MeasureShaped, &box.shaper, ClusterEnd);
    box.geometry = PlaceBox(metrics, box.layout.width, int(box.layout.lines.size()));
    box.natural = box.geometry;
    box.scale = metrics.scale;
}

bool CreateBoxWindow(Box &box)
{
    const Window root = RootWindow(box.display, box.screen);
    const BoxRect &place = box.geometry.window;
    box.canvas = lib::XCreatePixmap(box.display, root, unsigned(place.width), unsigned(place.height),
                                    unsigned(DefaultDepth(box.display, box.screen)));
    // Until the window is up, the canvas is its background too: the server
    // shows the first frame as it maps the window, with no Expose to wait
    // for.
    XSetWindowAttributes attributes;
    attributes.background_pixmap = box.canvas;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | ButtonPressMask |
                            ButtonReleaseMask | StructureNotifyMask | EnterWindowMask | LeaveWindowMask |
                            PointerMotionMask;
    box.window =
        lib::XCreateWindow(box.display, root, place.x, place.y, unsigned(place.width), unsigned(place.height), 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    if (box.window == None)
        return false;
    box.gc = lib::XCreateGC(box.display, box.window, 0, nullptr);
    box.draw = lib::XftDrawCreate(box.display, box.canvas, DefaultVisual(box.display, box.screen),
                                  DefaultColormap(box.display, box.screen));
    return box.draw != nullptr;
}

void Fill(Box &box, LookColour colour, int x, int y, int width, int height)
{
    lib::XSetForeground(box.display, box.gc, box.palette.colours[colour].pixel);
    lib::XFillRectangle(box.display, box.canvas, box.gc, x, y, unsigned(std::max(0, width)),
                        unsigned(std::max(0, height)));
}

void DrawButton(Box &box, int index)
{
    const BoxRect &place = box.geometry.buttons[index];
    const BoxState &s = box.state;
    // The first button is the default one, the one Return presses at first.
    const ButtonState state = {index == 0, index == s.focus, index == s.hovered,
                               index == s.pressed && index == s.hovered};
    PaintButton(box.display, box.canvas, ScreenBlends(box.display, box.screen) ? lib::XftDrawPicture(box.draw) : None,
                place, state, box.scale, box.palette);
    const XftColor *ink = &box.palette.colours[LookOfButton(state).ink];
    DrawLabel(box.shaper, box.draw, ink, place, box.lineHeight, box.labels.labels[index], box.labelLayouts[index]);
}

// Shows the finished picture in one request, so that no half-drawn state is
// ever seen.
void Present(Box &box)
{
    const BoxRect &place = box.geometry.window;
    lib::XCopyArea(box.display, box.canvas, box.window, box.gc, 0, 0, unsigned(place.width), unsigned(place.height), 0,
                   0);
}

void Draw(Box &box)
{
    const BoxRect &place = box.geometry.window;
    Fill(box, ColourBackground, 0, 0, place.width, place.height);
    const BoxRect &block = box.geometry.text;
    // The right edge moves with the content when a window manager has made
    // the window larger: the text block's left plus the natural width.
    const int right = block.x + box.natural.window.width - 2 * box.natural.padding;
    DrawShapedText(box.shaper, box.draw, &box.palette.colours[ColourInk], block.x, right, block.y, box.lineHeight,
                   box.text, box.layout);
    for (int i = 0; i < box.state.count; ++i)
        DrawButton(box, i);
    Present(box);
}

// The box as screen readers see it, as it is drawn: the whole text, the
// labels shown, the places of the buttons.
A11yView ViewOf(const Box &box)
{
    return ViewOfBox(program_invocation_short_name, box.caption, box.text, box.labels, box.geometry,
                     box.geometry.window.width, box.geometry.window.height, 1);
}

// A window manager gave the window another size: a new canvas of that size,
// the content centred in it.
void Resize(Box &box, int width, int height)
{
    if (width == box.geometry.window.width && height == box.geometry.window.height)
        return;
    const Pixmap canvas = lib::XCreatePixmap(box.display, box.window, unsigned(width), unsigned(height),
                                             unsigned(DefaultDepth(box.display, box.screen)));
    lib::XftDrawChange(box.draw, canvas);
    if (!box.activated)
        lib::XSetWindowBackgroundPixmap(box.display, box.window, canvas);
    lib::XFreePixmap(box.display, box.canvas);
    box.canvas = canvas;
    box.geometry = CentreInWindow(box.natural, width, height);
    A11yRelaid(box.a11y, ViewOf(box));
    Draw(box);
}

// The pointer is at x, y in the window, or outside it.
void Hover(Box &box, bool inside, int x, int y)
{
    if (HoverButton(box.state, inside ? ButtonAt(box.geometry, x, y) : -1))
        Draw(box);
}

// The answer a key gives, or AnswerNone for none.
BoxAnswer OnKey(Box &box, XKeyEvent &key)
{
    const int focus = box.state.focus;
    const KeyMeaning meaning = MeaningOfKey(ReadKey(key), box.state.buttons, box.labels);
    if (meaning.effect == KeyCopiesBox)
        CopyBox(box.display, key.time, box.caption, box.text, box.labels);
    const BoxAnswer answer = FollowKey(box.state, meaning);
    if (answer == AnswerNone && box.state.focus != focus)
        Draw(box);
    return answer;
}

BoxAnswer OnClientMessage(Box &box, XClientMessageEvent &message)
{
    if (message.message_type != box.server.atoms[WmProtocols] || message.format != 32)
        return AnswerNone;
    const Atom protocol = Atom(message.data.l[0]);
    if (protocol == box.server.atoms[WmDeleteWindow])
        return AnswerOfClose(box.state);
    if (protocol == box.server.atoms[NetWmPing])
        AnswerPing(box.display, box.screen, message);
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
        box.mapped = box.mapped || event.xmap.window == box.window;
        if (!box.activated && event.xmap.window == box.window) {
            box.activated = true;
            // Once shown, a plain background: a tiled canvas would repeat
            // the picture wherever a window manager makes the window larger,
            // until the box has drawn it anew.
            lib::XSetWindowBackground(box.display, box.window, box.palette.colours[ColourBackground].pixel);
            ActivateWindow(box.display, box.screen, box.window, box.server);
        } else if (event.xmap.window == box.window) {
            TakeFocus(box.display, box.window, CurrentTime);
        }
        return AnswerNone;
    case ReparentNotify:
        // Let go onto the root window: the window manager has gone.
        if (event.xreparent.window == box.window && event.xreparent.parent == RootWindow(box.display, box.screen))
            TakeFocus(box.display, box.window, CurrentTime);
        return AnswerNone;
    case UnmapNotify:
        box.mapped = box.mapped && event.xunmap.window != box.window;
        return AnswerNone;
    case KeyPress:
        return OnKey(box, event.xkey);
    case ButtonPress:
        TakeFocus(box.display, box.window, event.xbutton.time);
        if (event.xbutton.button == Button1) {
            PressButton(box.state, ButtonAt(box.geometry, event.xbutton.x, event.xbutton.y));
            Draw(box);
        }
        return AnswerNone;
    case ButtonRelease:
        if (event.xbutton.button == Button1 && box.state.pressed >= 0) {
            // Only a release on the button that was pressed presses it.
            const BoxAnswer answer = ReleaseButton(box.state, ButtonAt(box.geometry, event.xbutton.x, event.xbutton.y));
            Draw(box);
            return answer;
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
    case FocusIn:
    case FocusOut:
        box.keyboard = HasKeyboardAfter(event.xfocus, box.keyboard);
        return AnswerNone;
    case MappingNotify:
        lib::XRefreshKeyboardMapping(&event.xmapping);
        return AnswerNone;
    default:
        OnClipboardEvent(box.display, event);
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
    lib::XSync(box.display, False);
    box.a11y = A11yStart(ViewOf(box), AtSpiBusOfRoot(box.display, box.screen), WhereIsBox, &box);
}

BoxAnswer RunEvents(Box &box)
{
    pollfd connection = {ConnectionNumber(box.display), POLLIN, 0};
    pollfd waits[2];
    for (;;) {
        // XPending sends what the last events drew and reads what has come;
        // an error it reads is handled before it returns.
        while (lib::XPending(box.display) > 0) {
            XEvent event;
            lib::XNextEvent(box.display, &event);
            // A key a screen reader took is its own, not the box's.
            if (KeyTakenByReader(box.a11y, event))
                continue;
            const BoxAnswer answer = OnEvent(box, event);
            if (RequestFailed() || box.gone)
                return AnswerNone;
            if (answer != AnswerNone)
                return answer;
        }
        if (RequestFailed())
            return AnswerNone;
        // Screen readers learn of the box once it is up and the server has
        // drawn the first frame that came with the map: joining their bus,
        // or loading what asks whether there is one, never delays it. Its
        // round trips may queue events, so they are read before any wait.
        if (box.activated && !box.a11yAsked) {
            StartA11y(box);
            continue;
        }
        A11yUpdate(box.a11y, {box.state.focus, box.mapped, box.keyboard, 0, 0});
        waits[0] = connection;
        const int count = 1 + A11yPollFds(box.a11y, waits + 1);
        // The only wait. An ending signal needs none of it: it ends the
        // process wherever it comes (EndAtOnce).
        if (poll(waits, nfds_t(count), -1) < 0 && errno != EINTR)
            return AnswerNone;
        // A reader's press is a click on that button.
        const int pressed = A11yDispatch(box.a11y, waits + 1, count - 1);
        if (pressed >= 0)
            return AnswerOfButton(box.state, pressed);
    }
}

BoxAnswer RunBox(Box &box, const ServerFacts &facts, const char *caption, const char *text, BoxButtons buttons)
{
    box.screen = DefaultScreen(box.display);
    box.server = facts;
    box.state = StartState(buttons);
    box.labels = LabelsFromEnvironment(buttons);
    box.palette.scheme =
        SchemeOf(lib::XGetDefault(box.display, program_invocation_short_name, "colorScheme"), box.server.portalScheme);
    if (!AllocatePalette(box.display, box.screen, box.palette))
        return AnswerNone;
    if (!OpenBoxFonts(box.fonts, box.display, box.screen, box.server.dpi) || !OpenShaper(box.shaper, box.fonts))
        return AnswerNone;
    box.text = DropUnseenZeroWidth(PrepareText(NarrowToText(text), 0, TabsKept), MaxZeroWidthRun, MeasureGlyph,
                                   &box.fonts);
    // The glyphs just measured go to the server now, which stores them while
    // the lines are shaped and the box drawn.
    lib::XFlush(box.display);
    Layout(box);
    if (!CreateBoxWindow(box))
        return AnswerNone;
    Draw(box);
    lib::XFlush(box.display);
    box.caption = NarrowToUtf8(caption);
    SetWindowProperties(box.display, box.window, box.server, box.geometry.window, box.caption);
    lib::XMapWindow(box.display, box.window);
    return RunEvents(box);
}

// Frees what the box made, with requests that wait for no reply.
void CloseBox(Box &box)
{
    A11yStop(box.a11y);
    if (box.draw)
        lib::XftDrawDestroy(box.draw);
    FreePalette(box.display, box.screen, box.palette);
    CloseShaper(box.shaper);
    CloseBoxFonts(box.fonts);
    if (box.canvas != None)
        lib::XFreePixmap(box.display, box.canvas);
    if (box.gc)
        lib::XFreeGC(box.display, box.gc);
    if (box.window != None)
        lib::XDestroyWindow(box.display, box.window);
}

} // namespace

bool ShowX11Box(const char *caption, const char *text, BoxButtons buttons, BoxAnswer &answer)
{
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
    lib::XFlush(display);
    openDisplay = display;
    EndAtOnce(false);
    return true;
}
