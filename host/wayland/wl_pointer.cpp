#include "wl_pointer.h"

#include <linux/input-event-codes.h>

namespace {

void Queue(WlPointer &p, const PointerEvent &event)
{
    // Motion between two looks matters only where it ended.
    if (event.kind == PointerMoved && p.count > 0 && p.events[p.count - 1].kind == PointerMoved) {
        p.events[p.count - 1] = event;
        return;
    }
    if (p.count < MaxPointerEvents)
        p.events[p.count++] = event;
}

void OnEnter(void *data, wl_pointer *, uint32_t, wl_surface *surface, wl_fixed_t x, wl_fixed_t y)
{
    WlPointer &p = *static_cast<WlPointer *>(data);
    p.over = surface == p.surface;
    if (!p.over)
        return;
    p.x = wl_fixed_to_double(x);
    p.y = wl_fixed_to_double(y);
    Queue(p, {PointerMoved, p.x, p.y, 0});
}

void OnLeave(void *data, wl_pointer *, uint32_t, wl_surface *)
{
    WlPointer &p = *static_cast<WlPointer *>(data);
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

void OnButton(void *data, wl_pointer *, uint32_t serial, uint32_t, uint32_t button, uint32_t state)
{
    WlPointer &p = *static_cast<WlPointer *>(data);
    if (!p.over || button != BTN_LEFT)
        return;
    Queue(p, {state == WL_POINTER_BUTTON_STATE_PRESSED ? PointerPressed : PointerReleased, p.x, p.y, serial});
}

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
        Queue(p, {PointerLeft, p.x, p.y, 0});
    }
}

void ReleasePointer(WlPointer &p)
{
    if (p.pointer == nullptr)
        return;
    if (wl_pointer_get_version(p.pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(p.pointer);
    else
        wl_pointer_destroy(p.pointer);
    p.pointer = nullptr;
    p.over = false;
}
