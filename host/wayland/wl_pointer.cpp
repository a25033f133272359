/*
 * Turns the seat's pointer events into a short queue for the box to read, and gives the pointer
 * its arrow. FollowPointer attaches the listener with the WlPointer itself as its data, so that
 * struct must stay at its address while the pointer is held. An entry onto the box's surface sets
 * over, and motion and buttons are ignored until it is set. The arrow is made on entry, and again
 * on a later entry when the box's scale has changed.
 */
#include "wl_pointer.h"

#include <algorithm>
#include <cstdlib>

#include <linux/input-event-codes.h>

#include "wl_libraries.h"

namespace {

void Queue(WlPointer &p, const PointerEvent &event)
{
    // Motion between two looks matters only where it ended.
    if (event.kind == PointerMoved && p.count > 0 && p.events[p.count - 1].kind == PointerMoved) {
        // Overwriting the last entry keeps the order about presses: move, move, press, move leaves
        // three events, the first at the second move's place.
        p.events[p.count - 1] = event;
        return;
    }
    // With 32 events waiting, a new one is dropped.
    if (p.count < MaxPointerEvents)
        p.events[p.count++] = event;
}

// The theme's arrow on a surface of its own, as the user's XCURSOR_THEME and
// XCURSOR_SIZE have it; the compositor shows it while the pointer is over
// the box.
void MakeCursor(WlPointer &p)
{
    // Set before anything can fail, so that a missing library or theme is tried once for a scale
    // and not at every entry.
    p.cursorTried = true;
    p.cursorScale = std::max(1, p.scale);
    if (!LoadWaylandCursor())
        return;
    const char *size = std::getenv("XCURSOR_SIZE");
    // An unset, non-numeric or non-positive size gives 24; at scale 2 the theme is then loaded at
    // 48 pixels.
    const int pixels = size && std::atoi(size) > 0 ? std::atoi(size) : 24;
    p.theme = lib::wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels * p.cursorScale, p.shm);
    wl_cursor *arrow = p.theme ? lib::wl_cursor_theme_get_cursor(p.theme, "left_ptr") : nullptr;
    if (arrow == nullptr || arrow->image_count == 0)
        return;
    wl_cursor_image *image = arrow->images[0];
    wl_buffer *buffer = lib::wl_cursor_image_get_buffer(image);
    // The surface is made only once there is a buffer to show, so a non-null cursor always has an
    // image to attach.
    p.cursor = buffer ? wl_compositor_create_surface(p.compositor) : nullptr;
    if (p.cursor == nullptr)
        return;
    // The hotspot is in surface units, the image in the scale's pixels.
    p.hotspotX = int(image->hotspot_x) / p.cursorScale;
    // Integer division drops the fraction: 9 at scale 2 becomes 4.
    p.hotspotY = int(image->hotspot_y) / p.cursorScale;
    // The request came with a later version of wl_surface; sending it to an older one is a
    // protocol error.
    if (p.cursorScale > 1 && wl_surface_get_version(p.cursor) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        wl_surface_set_buffer_scale(p.cursor, p.cursorScale);
    // Scale, buffer and damage are only pending until the commit applies them together.
    wl_surface_attach(p.cursor, buffer, 0, 0);
    wl_surface_damage(p.cursor, 0, 0, int(image->width), int(image->height));
    wl_surface_commit(p.cursor);
}

void OnEnter(void *data, wl_pointer *pointer, uint32_t serial, wl_surface *surface, wl_fixed_t x, wl_fixed_t y)
{
    WlPointer &p = *static_cast<WlPointer *>(data);
    p.over = surface == p.surface;
    if (!p.over)
        return;
    // Made anew when the box's scale has changed since.
    if (p.cursorTried && p.cursorScale != std::max(1, p.scale)) {
        FreeCursor(p);
        p.cursorTried = false;
    }
    if (!p.cursorTried)
        MakeCursor(p);
    // The compositor accepts an image only with the serial of an enter event, and forgets it
    // between entries, so it is set each time.
    if (p.cursor)
        wl_pointer_set_cursor(pointer, serial, p.cursor, p.hotspotX, p.hotspotY);
    p.x = wl_fixed_to_double(x);
    p.y = wl_fixed_to_double(y);
    // An entry is queued as a motion, so that the box knows the place before a press comes.
    Queue(p, {PointerMoved, p.x, p.y, 0});
}

void OnLeave(void *data, wl_pointer *, uint32_t, wl_surface *)
{
    WlPointer &p = *static_cast<WlPointer *>(data);
    // A leave carries no position, so the last known one is given; a leave from another surface is
    // not reported.
    if (p.over)
        Queue(p, {PointerLeft, p.x, p.y, 0});
    p.over = false;
}

void OnMotion(void *data, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    WlPointer &p = *static_cast<WlPointer *>(data);
    if (!p.over)
        return;
    p.x = wl_fixed_to_double(x);
    p.y = wl_fixed_to_double(y);
    Queue(p, {PointerMoved, p.x, p.y, 0});
}

// A button event has no coordinates either: it takes those of the last entry or motion. Its serial
// is kept with it.
void OnButton(void *data, wl_pointer *, uint32_t serial, uint32_t, uint32_t button, uint32_t state)
{
    WlPointer &p = *static_cast<WlPointer *>(data);
    if (!p.over || button != BTN_LEFT)
        return;
    Queue(p, {state == WL_POINTER_BUTTON_STATE_PRESSED ? PointerPressed : PointerReleased, p.x, p.y, serial});
}

// The empty handlers from here on are needed: libwayland aborts when an event arrives whose
// listener slot is null.
void OnAxis(void *, wl_pointer *, uint32_t, uint32_t, wl_fixed_t)
{
}

void OnFrame(void *, wl_pointer *)
{
}

void OnAxisSource(void *, wl_pointer *, uint32_t)
{
}

void OnAxisStop(void *, wl_pointer *, uint32_t, uint32_t)
{
}

void OnAxisDiscrete(void *, wl_pointer *, uint32_t, int32_t)
{
}

void OnAxisValue120(void *, wl_pointer *, uint32_t, int32_t)
{
}

// The order is that of the events in the protocol, since libwayland picks a handler by the event's
// number.
const wl_pointer_listener pointerListener = {OnEnter,      OnLeave,    OnMotion,       OnButton,      OnAxis,
                                             OnFrame,      OnAxisSource, OnAxisStop,   OnAxisDiscrete, OnAxisValue120};

} // namespace

void FollowPointer(WlPointer &p, wl_seat *seat, bool seatHasPointer)
{
    if (seatHasPointer && p.pointer == nullptr) {
        p.pointer = wl_seat_get_pointer(seat);
        if (p.pointer)
            wl_pointer_add_listener(p.pointer, &pointerListener, &p);
    } else if (!seatHasPointer && p.pointer != nullptr) {
        ReleasePointer(p);
        // Once the proxy is gone no leave event can reach the listener, so the box is told here,
        // after the release.
        Queue(p, {PointerLeft, p.x, p.y, 0});
    }
}

void ReleasePointer(WlPointer &p)
{
    if (p.pointer == nullptr)
        return;
    // Release tells the compositor as well; older versions lack it, and there only the client's
    // side is destroyed.
    if (wl_pointer_get_version(p.pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(p.pointer);
    else
        wl_pointer_destroy(p.pointer);
    p.pointer = nullptr;
    p.over = false;
}

// Leaves cursorTried as it is: a caller that wants the arrow made again clears it, as OnEnter
// does. The nulls make a second call do nothing.
void FreeCursor(WlPointer &p)
{
    if (p.cursor)
        wl_surface_destroy(p.cursor);
    // The theme's buffers go with it.
    if (p.theme)
        lib::wl_cursor_theme_destroy(p.theme);
    p.cursor = nullptr;
    p.theme = nullptr;
}
