// The message box on a Wayland compositor: an xdg-shell toplevel drawn into
// shared memory with pixman, its text shaped with HarfBuzz on FreeType faces.
// What the box is (its look, geometry, labels, keys and state) is the
// dialog's (host/dialog); here is only what talks to the compositor.
#include "wl_box.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <string>

#include "a11y.h"
#include "a11y_keys.h"
#include "box_geometry.h"
#include "box_labels.h"
#include "box_look.h"
#include "box_state.h"
#include "ending_signals.h"
#include "grapheme_clusters.h"
#include "narrow_text.h"
#include "text_layout.h"
#include "unseen_text.h"
#include "wl_buffers.h"
#include "wl_connect.h"
#include "wl_copy.h"
#include "wl_draw.h"
#include "wl_fonts.h"
#include "wl_frame.h"
#include "wl_keys.h"
#include "wl_libraries.h"
#include "wl_pointer.h"
#include "wl_scale.h"
#include "wl_shape.h"

namespace {

// Everything the box owns.
struct Box {
    WaylandGlobals *g;
    wl_surface *surface;
    xdg_surface *shellSurface;
    xdg_toplevel *toplevel;
    zxdg_toplevel_decoration_v1 *decoration;
    bool ownFrame;   // the box draws its title bar: the compositor decorates nothing
    bool configured; // the first configure has come and been acknowledged
    int askedWidth, askedHeight; // surface units, from the last toplevel configure; 0 for the box's own
    bool closed;     // the compositor or the close button closed it
    bool gone;       // the connection is lost
    wl_output *entered[MaxOutputs];
    int enteredCount;
    int scale;         // of the buffer
    int attachedScale; // as last told to the compositor
    const char *rawText;
    WlFonts fonts;
    WlShaper shaper;
    bool fontsOpen;
    std::u32string text;
    TextLayout layout;
    BoxGeometry natural;  // as laid out, in buffer pixels
    BoxGeometry geometry; // on the surface as it is now
    int lineHeight;
    BoxLabels labels;
    TextLayout labelLayouts[2]; // of labels written right to left, to be shaped
    BoxState state;
    std::string caption;         // UTF-8, the toplevel's title
    std::u32string captionText;  // for the title bar the box draws
    int width, height;           // of the surface in buffer pixels
    FramePlaces frame;
    bool closeHovered, closePressed;
    WlBuffers buffers;
    bool dirty; // to be drawn again when a buffer is free
    bool shown; // a buffer has been committed
    std::string token; // XDG_ACTIVATION_TOKEN, given up for the box
    WlKeyboard keyboard;
    WlPointer pointer;
    WlCopy copy;    // the clipboard
    bool a11yAsked; // whether joining the screen readers' bus was tried
    A11y *a11y;     // the box on the accessibility bus, or null
};

int MeasureGlyph(char32_t ch, void *fonts)
{
    return WlGlyphFor(*static_cast<WlFonts *>(fonts), ch).advance;
}

int LabelWidth(const std::u32string &label, void *fonts)
{
    return WlMeasureLabel(*static_cast<WlFonts *>(fonts), label);
}

int RoundUp(int value, int step)
{
    return (value + step - 1) / step * step;
}

int BarHeight(const Box &box)
{
    return box.ownFrame ? PlaceFrame(box.natural.window.width, box.scale, box.lineHeight).bar.height : 0;
}

// Where the box is centred and what it must fit, in buffer pixels: the first
// output that has told its mode, as a screen, else a common one.
BoxRect ScreenOf(const Box &box)
{
    for (int i = 0; i < box.g->outputCount; ++i) {
        const WaylandOutput &o = box.g->outputs[i];
        if (o.width > 0 && o.height > 0)
            return {0, 0, o.width * box.scale / o.scale, o.height * box.scale / o.scale};
    }
    return {0, 0, 1920 * box.scale, 1080 * box.scale};
}

// Fonts and layout for the buffer's scale, anew.
bool LayOut(Box &box)
{
    if (box.fontsOpen) {
        CloseWlShaper(box.shaper);
        CloseWlFonts(box.fonts);
        box.fontsOpen = false;
    }
    box.fonts = WlFonts();
    box.shaper = WlShaper();
    box.fontsOpen = true;
    if (!OpenWlFonts(box.fonts, 96.0 * box.scale) || !OpenWlShaper(box.shaper, box.fonts))
        return false;
    box.text = DropUnseenZeroWidth(PrepareText(NarrowToText(box.rawText), 0, TabsKept), MaxZeroWidthRun,
                                   MeasureGlyph, &box.fonts);
    const BoxMetrics metrics = MeasureDialog(box.scale, box.fonts.ascent + box.fonts.descent, box.state.buttons,
                                             box.labels, LabelWidth, &box.fonts, ScreenOf(box));
    const BoxTextRoom room = RoomForText(metrics);
    box.lineHeight = metrics.lineHeight;
    for (int i = 0; i < box.labels.count; ++i)
        box.labelLayouts[i] = LayoutShapedLabel(box.shaper.core, box.labels.labels[i]);
    const TextLimits limits = {room.maxWidth, std::size_t(room.maxLines), MeasureGlyph(U'\u2026', &box.fonts)};
    box.layout = LayoutText(box.text, limits, WlMeasureShaped, &box.shaper, ClusterEnd);
    box.natural = PlaceBox(metrics, box.layout.width, int(box.layout.lines.size()));
    return true;
}

// The box as screen readers see it, as it is drawn, in surface units: the
// whole text, the labels shown, the places of the buttons.
A11yView ViewOf(const Box &box)
{
    return ViewOfBox(program_invocation_short_name, box.caption, box.text, box.labels, box.geometry, box.width,
                     box.height, box.scale);
}

// A Wayland client is never told where its window is: its parts are where
// they are in the window.
void WhereIsBox(void *, int &x, int &y)
{
    x = y = 0;
}

// The surface's size for what the compositor last asked, the content
// centred in it; the size the box asks for, fixed.
void Place(Box &box)
{
    const int s = box.scale;
    const int bar = BarHeight(box);
    const int naturalWidth = RoundUp(box.natural.window.width, s);
    const int naturalHeight = RoundUp(box.natural.window.height + bar, s);
    box.width = ConfiguredSide(box.askedWidth, naturalWidth, s);
    box.height = ConfiguredSide(box.askedHeight, naturalHeight, s);
    box.frame = PlaceFrame(box.width, s, box.lineHeight);
    box.geometry = ContentOnSurface(box.natural, box.width, box.height, bar);
    xdg_toplevel_set_min_size(box.toplevel, naturalWidth / s, naturalHeight / s);
    xdg_toplevel_set_max_size(box.toplevel, naturalWidth / s, naturalHeight / s);
    box.dirty = true;
    A11yRelaid(box.a11y, ViewOf(box));
}

void DrawButton(Box &box, pixman_image_t *canvas, int index)
{
    const BoxRect &place = box.geometry.buttons[index];
    const BoxState &s = box.state;
    // The first button is the default one, the one Return presses at first.
    const ButtonState state = {index == 0, index == s.focus, index == s.hovered,
                               index == s.pressed && index == s.hovered};
    WlPaintButton(canvas, place, state, box.scale);
    const LookColour ink = LookOfButton(state).ink;
    const TextLayout &shaped = box.labelLayouts[index];
    if (shaped.lines.empty()) {
        WlDrawButtonLabel(canvas, box.fonts, ink, place, box.lineHeight, box.labels.labels[index]);
        return;
    }
    const int left = place.x + (place.width - shaped.width) / 2;
    const int top = place.y + (place.height - box.lineHeight) / 2;
    WlDrawShapedText(box.shaper, canvas, ink, left, left + shaped.width, top, box.lineHeight,
                     box.labels.labels[index].text, shaped);
}

void Paint(Box &box, pixman_image_t *canvas)
{
    WlFill(canvas, ColourBackground, {0, 0, box.width, box.height});
    const BoxRect &block = box.geometry.text;
    const int right = block.x + box.natural.window.width - 2 * box.natural.padding;
    WlDrawShapedText(box.shaper, canvas, ColourInk, block.x, right, block.y, box.lineHeight, box.text, box.layout);
    for (int i = 0; i < box.state.count; ++i)
        DrawButton(box, canvas, i);
    if (box.ownFrame) {
        WlDrawFrame(canvas, box.fonts, box.frame, box.scale, box.captionText, box.closeHovered);
        // An edge all round: with no frame of the compositor's, a light box
        // on a light desktop would have none.
        const int e = Scaled(box.scale, 1);
        WlFill(canvas, ColourEdge, {0, 0, box.width, e});
        WlFill(canvas, ColourEdge, {0, box.height - e, box.width, e});
        WlFill(canvas, ColourEdge, {0, 0, e, box.height});
        WlFill(canvas, ColourEdge, {box.width - e, 0, e, box.height});
    }
}

// Draws the box into a free buffer and shows it; with both busy, again once
// one is released. Never waits for a frame callback: a compositor whose
// screen is idle sends none, and the box must still show and answer.
bool Draw(Box &box)
{
    if (!box.configured)
        return true;
    if (box.buffers.width != box.width || box.buffers.height != box.height) {
        FreeBuffers(box.buffers);
        if (!MakeBuffers(box.buffers, box.g->shm, box.width, box.height))
            return false;
    }
    WlBuffer *buffer = FreeBuffer(box.buffers);
    if (buffer == nullptr)
        return true;
    Paint(box, buffer->image);
    if (box.attachedScale != box.scale && wl_surface_get_version(box.surface) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        wl_surface_set_buffer_scale(box.surface, box.scale);
        box.attachedScale = box.scale;
    }
    wl_surface_attach(box.surface, buffer->buffer, 0, 0);
    if (wl_surface_get_version(box.surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(box.surface, 0, 0, box.width, box.height);
    else
        wl_surface_damage(box.surface, 0, 0, box.width / box.scale, box.height / box.scale);
    wl_surface_commit(box.surface);
    buffer->busy = true;
    box.dirty = false;
    if (!box.shown) {
        box.shown = true;
        // Activated with the token of whoever started the tool, where the
        // compositor takes one.
        if (box.g->activation && !box.token.empty())
            xdg_activation_v1_activate(box.g->activation, box.token.c_str(), box.surface);
    }
    return true;
}

bool IsOutput(const WaylandGlobals &g, const wl_output *output)
{
    for (int i = 0; i < g.outputCount; ++i)
        if (g.outputs[i].output == output)
            return true;
    return false;
}

// The scale the buffer should have now; a change lays the box out anew.
bool FollowScale(Box &box)
{
    // An output that went away without a leave is on the list no more.
    int kept = 0;
    for (int i = 0; i < box.enteredCount; ++i)
        if (IsOutput(*box.g, box.entered[i]))
            box.entered[kept++] = box.entered[i];
    box.enteredCount = kept;
    int scales[MaxOutputs];
    bool on[MaxOutputs];
    for (int i = 0; i < box.g->outputCount; ++i) {
        scales[i] = box.g->outputs[i].scale;
        on[i] = std::find(box.entered, box.entered + box.enteredCount, box.g->outputs[i].output) !=
                box.entered + box.enteredCount;
    }
    int scale = LargestScale(scales, on, box.g->outputCount);
    if (wl_surface_get_version(box.surface) < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        scale = 1;
    if (scale == box.scale)
        return true;
    box.scale = scale;
    box.pointer.scale = scale;
    if (!LayOut(box))
        return false;
    Place(box);
    return true;
}

void OnShellConfigure(void *data, xdg_surface *surface, uint32_t serial)
{
    Box &box = *static_cast<Box *>(data);
    xdg_surface_ack_configure(surface, serial);
    box.configured = true;
    // Every configure is answered with a commit of the size it asked.
    Place(box);
}

const xdg_surface_listener shellSurfaceListener = {OnShellConfigure};

void OnConfigure(void *data, xdg_toplevel *, int32_t width, int32_t height, wl_array *)
{
    Box &box = *static_cast<Box *>(data);
    box.askedWidth = width;
    box.askedHeight = height;
}

void OnClose(void *data, xdg_toplevel *)
{
    static_cast<Box *>(data)->closed = true;
}

void OnBounds(void *, xdg_toplevel *, int32_t, int32_t)
{
}

void OnCapabilities(void *, xdg_toplevel *, wl_array *)
{
}

const xdg_toplevel_listener toplevelListener = {OnConfigure, OnClose, OnBounds, OnCapabilities};

void OnDecoration(void *data, zxdg_toplevel_decoration_v1 *, uint32_t mode)
{
    Box &box = *static_cast<Box *>(data);
    box.ownFrame = mode != ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

const zxdg_toplevel_decoration_v1_listener decorationListener = {OnDecoration};

void OnEnter(void *data, wl_surface *, wl_output *output)
{
    Box &box = *static_cast<Box *>(data);
    if (box.enteredCount < MaxOutputs)
        box.entered[box.enteredCount++] = output;
}

void OnLeave(void *data, wl_surface *, wl_output *output)
{
    Box &box = *static_cast<Box *>(data);
    wl_output **end = std::remove(box.entered, box.entered + box.enteredCount, output);
    box.enteredCount = int(end - box.entered);
}

const wl_surface_listener surfaceListener = {OnEnter, OnLeave};

// The answer of what the pointer did since the last look, or AnswerNone.
BoxAnswer FollowPointerEvents(Box &box)
{
    BoxAnswer answer = AnswerNone;
    for (int i = 0; i < box.pointer.count && answer == AnswerNone; ++i) {
        const PointerEvent &event = box.pointer.events[i];
        const int x = int(event.x * box.scale), y = int(event.y * box.scale);
        const bool left = event.kind == PointerLeft;
        const FramePart part = box.ownFrame && !left ? FramePartAt(box.frame, x, y) : FrameNone;
        const int button = left ? -1 : ButtonAt(box.geometry, x, y);
        switch (event.kind) {
        case PointerMoved:
        case PointerLeft:
            if (HoverButton(box.state, button))
                box.dirty = true;
            if (box.closeHovered != (part == FrameClose)) {
                box.closeHovered = part == FrameClose;
                box.dirty = true;
            }
            break;
        case PointerPressed:
            if (part == FrameClose) {
                box.closePressed = true;
            } else if (part == FrameBar) {
                // The window is moved by the compositor, as a title bar's.
                xdg_toplevel_move(box.toplevel, box.g->seat, event.serial);
            } else {
                PressButton(box.state, button);
                box.dirty = true;
            }
            break;
        case PointerReleased:
            if (box.closePressed) {
                box.closePressed = false;
                // Only a release on the close button closes, as a press and
                // release on one button answers.
                if (part == FrameClose)
                    box.closed = true;
            } else if (box.state.pressed >= 0) {
                answer = ReleaseButton(box.state, button);
                box.dirty = true;
            }
            break;
        }
    }
    box.pointer.count = 0;
    return answer;
}

BoxAnswer FollowKeys(Box &box)
{
    BoxAnswer answer = AnswerNone;
    for (int i = 0; i < box.keyboard.count && answer == AnswerNone; ++i) {
        const WlKeyEvent &event = box.keyboard.events[i];
        // Screen readers hear of every key first, and one they take (Orca's
        // KP_Enter) is theirs alone.
        const A11yKey told = KeyAsGtkTellsIt(event.pressed, event.keysym, event.keycode, event.modifiers, event.time,
                                             event.typed, event.name);
        if (A11yKeyTaken(box.a11y, told) || !event.pressed)
            continue;
        const int focus = box.state.focus;
        const KeyMeaning meaning = MeaningOfKey(event.key, box.state.buttons, box.labels);
        if (meaning.effect == KeyCopiesBox)
            CopyToClipboard(box.copy, box.g->dataDevices, event.serial, box.caption.c_str(), box.text, box.labels);
        answer = FollowKey(box.state, meaning);
        if (box.state.focus != focus)
            box.dirty = true;
    }
    box.keyboard.count = 0;
    return answer;
}

// What has come since the last look: the answer it gives, or AnswerNone.
BoxAnswer FollowEvents(Box &box)
{
    WaylandGlobals &g = *box.g;
    if (g.seatChanged) {
        g.seatChanged = false;
        FollowKeyboard(box.keyboard, g.seat, g.seatCapabilities & WL_SEAT_CAPABILITY_KEYBOARD);
        FollowPointer(box.pointer, g.seat, g.seatCapabilities & WL_SEAT_CAPABILITY_POINTER);
        StartCopy(box.copy, g.dataDevices, g.seat);
    }
    const BoxAnswer key = FollowKeys(box);
    if (key != AnswerNone)
        return key;
    const BoxAnswer click = FollowPointerEvents(box);
    if (click != AnswerNone)
        return click;
    if (box.closed)
        return AnswerOfClose(box.state);
    if (!FollowScale(box)) {
        box.gone = true;
        return AnswerNone;
    }
    if (box.dirty && !Draw(box))
        box.gone = true;
    return AnswerNone;
}

BoxAnswer RunEvents(Box &box)
{
    wl_display *display = box.g->display;
    pollfd waits[2];
    for (;;) {
        const BoxAnswer answer = FollowEvents(box);
        if (answer != AnswerNone || box.closed || box.gone)
            return answer;
        // Screen readers learn of the box once its first frame is shown:
        // joining their bus never delays it.
        if (box.shown && !box.a11yAsked) {
            box.a11yAsked = true;
            if (A11yMayJoin())
                box.a11y = A11yStart(ViewOf(box), std::string(), WhereIsBox, nullptr);
        }
        A11yUpdate(box.a11y, {box.state.focus, box.shown, box.keyboard.focused, 0, 0});
        // What came while the box followed the last events is dispatched
        // before any wait.
        if (lib::wl_display_prepare_read(display) != 0) {
            if (lib::wl_display_dispatch_pending(display) < 0)
                return AnswerNone;
            continue;
        }
        // The requests go out before the wait; a full socket is waited on
        // too, never spun on.
        waits[0] = {lib::wl_display_get_fd(display), POLLIN, 0};
        if (lib::wl_display_flush(display) < 0) {
            if (errno != EAGAIN) {
                lib::wl_display_cancel_read(display);
                return AnswerNone;
            }
            waits[0].events = POLLIN | POLLOUT;
        }
        const int count = 1 + A11yPollFds(box.a11y, waits + 1);
        // The only wait. An ending signal needs none of it: it ends the
        // process wherever it comes (EndAtOnce).
        const int ready = poll(waits, nfds_t(count), -1);
        if (ready < 0 && errno != EINTR) {
            lib::wl_display_cancel_read(display);
            return AnswerNone;
        }
        if (ready > 0 && (waits[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            if (lib::wl_display_read_events(display) < 0)
                return AnswerNone;
        } else {
            lib::wl_display_cancel_read(display);
        }
        if (lib::wl_display_dispatch_pending(display) < 0)
            return AnswerNone;
        // A reader's press is a click on that button.
        const int pressed = ready > 0 ? A11yDispatch(box.a11y, waits + 1, count - 1) : -1;
        if (pressed >= 0)
            return AnswerOfButton(box.state, pressed);
    }
}

bool MakeSurface(Box &box)
{
    WaylandGlobals &g = *box.g;
    box.surface = wl_compositor_create_surface(g.compositor);
    if (box.surface == nullptr)
        return false;
    wl_surface_add_listener(box.surface, &surfaceListener, &box);
    box.pointer.surface = box.surface;
    box.pointer.compositor = g.compositor;
    box.pointer.shm = g.shm;
    box.shellSurface = xdg_wm_base_get_xdg_surface(g.shell, box.surface);
    if (box.shellSurface == nullptr)
        return false;
    xdg_surface_add_listener(box.shellSurface, &shellSurfaceListener, &box);
    box.toplevel = xdg_surface_get_toplevel(box.shellSurface);
    if (box.toplevel == nullptr)
        return false;
    xdg_toplevel_add_listener(box.toplevel, &toplevelListener, &box);
    xdg_toplevel_set_title(box.toplevel, box.caption.c_str());
    xdg_toplevel_set_app_id(box.toplevel, program_invocation_short_name);
    // Drawn by the compositor where it offers that; else by the box.
    box.ownFrame = g.decorations == nullptr;
    if (g.decorations) {
        box.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(g.decorations, box.toplevel);
        if (box.decoration) {
            zxdg_toplevel_decoration_v1_add_listener(box.decoration, &decorationListener, &box);
            zxdg_toplevel_decoration_v1_set_mode(box.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        }
    }
    Place(box);
    box.dirty = false;
    // The first commit has no buffer: the compositor answers it with the
    // first configure.
    wl_surface_commit(box.surface);
    return true;
}

BoxAnswer RunBox(Box &box, const char *caption, const char *text, BoxButtons buttons)
{
    box.scale = 1;
    box.attachedScale = 1;
    box.pointer.scale = 1;
    box.rawText = text;
    box.state = StartState(buttons);
    box.labels = LabelsFromEnvironment(buttons);
    // No X resources here: the desktop's portal alone chooses the look.
    WlUseScheme(SchemeOf(nullptr, box.g->portalScheme));
    box.caption = NarrowToUtf8(caption);
    box.captionText = PrepareText(NarrowToText(caption), 0);
    if (!LayOut(box) || !MakeSurface(box))
        return AnswerNone;
    return RunEvents(box);
}

void CloseBox(Box &box)
{
    A11yStop(box.a11y);
    StopCopy(box.copy);
    ReleaseKeyboard(box.keyboard);
    FreeKeymap(box.keyboard.keys);
    ReleasePointer(box.pointer);
    FreeCursor(box.pointer);
    FreeBuffers(box.buffers);
    if (box.decoration)
        zxdg_toplevel_decoration_v1_destroy(box.decoration);
    if (box.toplevel)
        xdg_toplevel_destroy(box.toplevel);
    if (box.shellSurface)
        xdg_surface_destroy(box.shellSurface);
    if (box.surface)
        wl_surface_destroy(box.surface);
    if (box.fontsOpen) {
        CloseWlShaper(box.shaper);
        CloseWlFonts(box.fonts);
    }
}

} // namespace

bool ShowWaylandBox(const char *caption, const char *text, BoxButtons buttons, BoxAnswer &answer)
{
    if (!CompositorNamed())
        return false;
    WaylandGlobals *globals = ConnectInTime();
    if (globals == nullptr) {
        // The X display may take over: it ends by its own rule.
        EndAtOnce(false);
        return false;
    }
    Box box = {};
    box.g = globals;
    // The token is the box's to use, not its children's to inherit.
    if (const char *token = std::getenv("XDG_ACTIVATION_TOKEN"))
        box.token = token;
    unsetenv("XDG_ACTIVATION_TOKEN");
    answer = RunBox(box, caption, text, buttons);
    // An answer is owed now: an ending signal waits until it is written.
    if (answer != AnswerNone)
        EndAtOnce(false);
    // The events read but not dispatched may have brought new objects (a
    // data offer with the answering key), which only their listener lets
    // go: dispatched now, which waits for nothing. Nothing on the way out
    // waits for the compositor: the requests that destroy are only queued,
    // and the connection's end closes its socket.
    lib::wl_display_dispatch_pending(globals->display);
    CloseBox(box);
    DisconnectGlobals(*globals);
    EndAtOnce(false);
    return true;
}
