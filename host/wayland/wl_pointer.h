#pragma once

#include <cstdint>

#include "wayland-client-protocol.h"
#include <wayland-cursor.h>

// The seat's pointer over the box's surface: what it did since the box last
// looked, in order, for the box to follow as the X box follows its pointer
// events. Only the left button counts, as Button1 on X.

enum PointerEventKind { PointerMoved, PointerLeft, PointerPressed, PointerReleased };

struct PointerEvent {
    PointerEventKind kind;
    double x, y;     // in surface units
    uint32_t serial; // of a press, for a move of the window
};

// More than comes between two looks, with motion folded into one.
const int MaxPointerEvents = 32;

struct WlPointer {
    wl_pointer *pointer;
    wl_surface *surface; // the box's: events over any other are not its
    bool over;
    double x, y;
    PointerEvent events[MaxPointerEvents];
    int count;
    // The arrow shown over the box, from the cursor theme, made on first
    // entry; none where libwayland-cursor or the theme is missing.
    wl_compositor *compositor;
    wl_shm *shm;
    wl_cursor_theme *theme;
    wl_surface *cursor;
    int hotspotX, hotspotY;
    bool cursorTried;
    int scale;       // the box's buffer scale, which the arrow follows
    int cursorScale; // the scale the arrow was made at
};

// Takes the seat's pointer when it has one and the box has none, or lets it
// go when the seat no longer has one.
void FollowPointer(WlPointer &pointer, wl_seat *seat, bool seatHasPointer);

void ReleasePointer(WlPointer &pointer);

// Frees the arrow's surface and theme.
void FreeCursor(WlPointer &pointer);
