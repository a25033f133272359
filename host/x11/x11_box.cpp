// The message box on an X display: Xlib for the window, Xft for the text.
#include "x11_box.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "narrow_text.h"
#include "text_layout.h"
#include "x11_fonts.h"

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
    int x, y, width, height;
};

enum Shade { Background, Face, Edge, FocusEdge, FocusFace, PressedFace, Ink, ShadeCount };

const char *const shadeNames[ShadeCount] = {"#ececec", "#f8f8f8", "#8c8c8c", "#2a6ad0",
                                            "#dde8fa", "#c8d2e2", "#1e1e1e"};

// Everything the box owns. It lives on the heap so that nothing with a
// destructor is pending in the frames a lost connection jumps out of.
struct Box {
    Display *display;
    int screen;
    Window window;
    GC gc;
    XftDraw *draw;
    Atom atoms[AtomCount];
    XftColor shades[ShadeCount];
    int shadesAllocated;
    BoxFonts fonts;
    std::string title;
    std::u32string text;
    TextLayout layout;
    int padding;
    int lineHeight;
    int width, height;
    Button buttons[2];
    int buttonCount;
    int focus;
    int pressed; // the button under a held mouse button, or -1
    bool yesNo;
    bool activated;
};

std::jmp_buf connectionLost;

int IgnoreProtocolError(Display *, XErrorEvent *)
{
    // A focus request on a window not yet viewable, say: nothing to act on.
    return 0;
}

int QuietIOError(Display *)
{
    return 0;
}

void BackToBox(Display *, void *)
{
    // Xlib would end the process with status 1; the box answers 0 instead.
    std::longjmp(connectionLost, 1);
}

int Scaled(double scale, int pixels)
{
    return std::max(1, int(pixels * scale + 0.5));
}

int MeasureGlyph(char32_t ch, void *fonts)
{
    return GlyphFor(*static_cast<BoxFonts *>(fonts), ch).advance;
}

int MeasureLabel(Box &box, const char *label)
{
    int width = 0;
    for (const char *p = label; *p; ++p)
        width += MeasureGlyph(static_cast<unsigned char>(*p), &box.fonts);
    return width;
}

double ScreenDpi(Display *display)
{
    // The desktop's Xft.dpi, as HiDPI set-ups give it; 96 without one.
    const char *value = XGetDefault(display, "Xft", "dpi");
    const double dpi = value ? std::atof(value) : 0;
    return dpi >= 48 && dpi <= 480 ? dpi : 96;
}

void Layout(Box &box, double scale)
{
    XftFont *primary = box.fonts.fonts[0];
    const int screenWidth = DisplayWidth(box.display, box.screen);
    const int screenHeight = DisplayHeight(box.display, box.screen);
    box.padding = Scaled(scale, 14);
    box.lineHeight = primary->ascent + primary->descent;
    const int gap = Scaled(scale, 8);
    const int buttonHeight = box.lineHeight + Scaled(scale, 12);
    int buttonWidth = Scaled(scale, 84);
    for (int i = 0; i < box.buttonCount; ++i)
        buttonWidth = std::max(buttonWidth, MeasureLabel(box, box.buttons[i].label) + Scaled(scale, 24));

    // Room for the window manager's frame around the box.
    const int maxWidth = std::min(Scaled(scale, 520), screenWidth - 2 * box.padding - Scaled(scale, 40));
    const int maxHeight = screenHeight - Scaled(scale, 64);
    const int maxLines = (maxHeight - 3 * box.padding - buttonHeight) / box.lineHeight;
    const TextLimits limits = {std::max(1, maxWidth), std::size_t(std::max(1, maxLines)),
                               MeasureGlyph(U'\u2026', &box.fonts)};
    box.layout = LayoutText(box.text, limits, MeasureGlyph, &box.fonts);
    const int textWidth = box.layout.width;

    const int rowWidth = box.buttonCount * buttonWidth + (box.buttonCount - 1) * gap;
    const int contentWidth = std::max({textWidth, rowWidth, Scaled(scale, 220)});
    box.width = std::min(contentWidth + 2 * box.padding, screenWidth);
    box.height = std::min(int(box.layout.lines.size()) * box.lineHeight + 3 * box.padding + buttonHeight, screenHeight);
    int x = (box.width - rowWidth) / 2;
    for (int i = 0; i < box.buttonCount; ++i) {
        Button &button = box.buttons[i];
        button.x = x;
        button.y = box.height - box.padding - buttonHeight;
        button.width = buttonWidth;
        button.height = buttonHeight;
        x += buttonWidth + gap;
    }
}

void SetText(Box &box, Atom property, const std::string &utf8)
{
    XChangeProperty(box.display, box.window, property, box.atoms[Utf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()));
}

void SetProperties(Box &box, const std::string &title, int x, int y)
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
        size->x = x;
        size->y = y;
        size->min_width = size->max_width = size->width = box.width;
        size->min_height = size->max_height = size->height = box.height;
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

bool CreateBoxWindow(Box &box, int x, int y)
{
    const Window root = RootWindow(box.display, box.screen);
    XSetWindowAttributes attributes;
    attributes.background_pixel = box.shades[Background].pixel;
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    box.window = XCreateWindow(box.display, root, x, y, unsigned(box.width), unsigned(box.height), 0,
                               CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                               &attributes);
    if (box.window == None)
        return false;
    box.gc = XCreateGC(box.display, box.window, 0, nullptr);
    box.draw = XftDrawCreate(box.display, box.window, DefaultVisual(box.display, box.screen),
                             DefaultColormap(box.display, box.screen));
    return box.draw != nullptr;
}

void Fill(Box &box, Shade shade, int x, int y, int width, int height)
{
    XSetForeground(box.display, box.gc, box.shades[shade].pixel);
    XFillRectangle(box.display, box.window, box.gc, x, y, unsigned(std::max(0, width)),
                   unsigned(std::max(0, height)));
}

void Frame(Box &box, Shade shade, int x, int y, int width, int height, int thickness)
{
    Fill(box, shade, x, y, width, thickness);
    Fill(box, shade, x, y + height - thickness, width, thickness);
    Fill(box, shade, x, y, thickness, height);
    Fill(box, shade, x + width - thickness, y, thickness, height);
}

void DrawButton(Box &box, int index)
{
    const Button &button = box.buttons[index];
    const bool focused = index == box.focus;
    const Shade face = index == box.pressed ? PressedFace : focused ? FocusFace : Face;
    Fill(box, face, button.x, button.y, button.width, button.height);
    // The focus shows as a thick coloured frame with a thin line inside, so
    // that it reads in grey-scale too.
    if (focused) {
        const int thick = std::max(2, box.padding / 7);
        Frame(box, FocusEdge, button.x, button.y, button.width, button.height, thick);
        Frame(box, Edge, button.x + thick + 1, button.y + thick + 1, button.width - 2 * thick - 2,
              button.height - 2 * thick - 2, 1);
    } else {
        Frame(box, Edge, button.x, button.y, button.width, button.height, 1);
    }
    XftFont *primary = box.fonts.fonts[0];
    const int labelWidth = MeasureLabel(box, button.label);
    const int x = button.x + (button.width - labelWidth) / 2;
    const int baseline = button.y + (button.height - box.lineHeight) / 2 + primary->ascent;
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

void Draw(Box &box)
{
    Fill(box, Background, 0, 0, box.width, box.height);
    const int ascent = box.fonts.fonts[0]->ascent;
    int y = box.padding + ascent;
    for (const TextLine &line : box.layout.lines) {
        DrawRuns(box.fonts, box.draw, &box.shades[Ink], box.padding, y, box.text.data() + line.begin,
                 line.end - line.begin);
        y += box.lineHeight;
    }
    if (box.layout.clipped) {
        const char32_t ellipsis = U'\u2026';
        DrawRuns(box.fonts, box.draw, &box.shades[Ink], box.padding + box.layout.lines.back().width,
                 y - box.lineHeight, &ellipsis, 1);
    }
    for (int i = 0; i < box.buttonCount; ++i)
        DrawButton(box, i);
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
        const Button &b = box.buttons[i];
        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
            return i;
    }
    return -1;
}

void MoveFocus(Box &box, int step)
{
    box.focus = (box.focus + step + box.buttonCount) % box.buttonCount;
    for (int i = 0; i < box.buttonCount; ++i)
        DrawButton(box, i);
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

BoxAnswer RunEvents(Box &box)
{
    for (;;) {
        XEvent event;
        XNextEvent(box.display, &event);
        BoxAnswer answer = AnswerNone;
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0)
                Draw(box);
            break;
        case MapNotify:
            if (!box.activated && event.xmap.window == box.window) {
                box.activated = true;
                Activate(box);
            }
            break;
        case KeyPress:
            answer = OnKey(box, event.xkey);
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1) {
                box.pressed = ButtonAt(box, event.xbutton.x, event.xbutton.y);
                if (box.pressed >= 0)
                    box.focus = box.pressed;
                Draw(box);
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && box.pressed >= 0) {
                // Only a release on the button that was pressed presses it.
                const int released = ButtonAt(box, event.xbutton.x, event.xbutton.y);
                if (released == box.pressed)
                    answer = box.buttons[released].answer;
                box.pressed = -1;
                Draw(box);
            }
            break;
        case ClientMessage:
            answer = OnClientMessage(box, event.xclient);
            break;
        case MappingNotify:
            XRefreshKeyboardMapping(&event.xmapping);
            break;
        default:
            break;
        }
        if (answer != AnswerNone)
            return answer;
    }
}

BoxAnswer RunBox(Box &box, const char *caption, const char *text, BoxButtons buttons)
{
    box.screen = DefaultScreen(box.display);
    box.yesNo = buttons == ButtonsYesNo;
    if (box.yesNo) {
        box.buttons[0] = {"Yes", AnswerYes, 0, 0, 0, 0};
        box.buttons[1] = {"No", AnswerNo, 0, 0, 0, 0};
        box.buttonCount = 2;
    } else {
        box.buttons[0] = {"OK", AnswerOk, 0, 0, 0, 0};
        box.buttonCount = 1;
    }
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
    if (!OpenBoxFonts(box.fonts, box.display, box.screen, 10, dpi))
        return AnswerNone;
    box.text = PrepareText(NarrowToText(text), 0);
    Layout(box, dpi / 96);
    const int x = (DisplayWidth(box.display, box.screen) - box.width) / 2;
    const int y = (DisplayHeight(box.display, box.screen) - box.height) / 2;
    if (!CreateBoxWindow(box, x, y))
        return AnswerNone;
    // Kept in the box: a lost connection must find no string pending here.
    box.title = NarrowToUtf8(caption);
    SetProperties(box, box.title, x, y);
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
    CloseBoxFonts(box.fonts);
    if (box.gc)
        XFreeGC(box.display, box.gc);
    if (box.window != None)
        XDestroyWindow(box.display, box.window);
}

} // namespace

bool ShowX11Box(const char *caption, const char *text, BoxButtons buttons, BoxAnswer &answer)
{
    Display *const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XSetErrorHandler(IgnoreProtocolError);
    XSetIOErrorHandler(QuietIOError);
    XSetIOErrorExitHandler(display, BackToBox, nullptr);
    Box *const box = new Box();
    box->display = display;
    if (setjmp(connectionLost) != 0) {
        // The server has gone: the connection and what hangs on it cannot be
        // freed, and the process ends soon anyway.
        answer = AnswerNone;
        return true;
    }
    answer = RunBox(*box, caption, text, buttons);
    CloseBox(*box);
    delete box;
    XCloseDisplay(display);
    return true;
}
