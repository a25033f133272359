#pragma once

#include <cstddef>
#include <cstdint>

#include <xkbcommon/xkbcommon.h>

#include "box_keys.h"
#include "wayland-client-protocol.h"

// The compositor's keymap through libxkbcommon (wl_libraries.h), and a key
// press in the terms of the box's key rule, read as the X box reads its keys
// (x11_keys.h): by the keysym of the active layout, and by what the key's
// first level gives in each layout of the keymap.

struct WlKeymap {
    xkb_context *context;
    xkb_keymap *keymap; // null until the compositor has sent one
    xkb_state *state;
};

// Takes the keymap the compositor sent as text in fd (size bytes), in place
// of any before; closes fd. False when it cannot be read: then the one
// before is kept.
bool TakeKeymap(WlKeymap &keys, int fd, std::size_t size);

// The modifiers and the layout the compositor says are in effect.
void UpdateModifiers(WlKeymap &keys, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

// The press of evdev key code as the rule reads it; a plain nothing when no
// keymap has come.
BoxKey ReadWlKey(const WlKeymap &keys, uint32_t key);

void FreeKeymap(WlKeymap &keys);

// A key pressed or released, read as it came, with the modifiers and layout
// of its moment: for the box's rule (a press) and for screen readers, who
// hear of both as X's keys tell them (a11y_keys.h).
struct WlKeyEvent {
    bool pressed;
    BoxKey key;         // as the rule reads it
    uint32_t serial;    // for the clipboard
    uint32_t keysym;    // as typed, Shift applied
    uint32_t keycode;   // X's: evdev's plus 8
    uint32_t modifiers; // the keymap's effective ones
    uint32_t time;      // the compositor's, in milliseconds
    char typed[16];     // what it types, UTF-8, or empty
    char name[32];      // its keysym's name
};

// The press or release of evdev key code at time, with all a screen reader is
// told of it too.
WlKeyEvent ReadWlKeyEvent(const WlKeymap &keys, uint32_t key, bool pressed, uint32_t serial, uint32_t time);

// The seat's keyboard: the keys pressed and released since the box last
// looked. A key held down repeats nowhere (the box makes no repeats of its
// own from repeat_info), as on X, where only presses count.
const int MaxKeyEvents = 64;

struct WlKeyboard {
    wl_keyboard *keyboard;
    WlKeymap keys;
    WlKeyEvent events[MaxKeyEvents];
    int count;
    bool focused; // the box's surface has the seat's keyboard, for screen readers
};

// Takes the seat's keyboard when it has one and the box has none, or lets it
// go when the seat no longer has one.
void FollowKeyboard(WlKeyboard &keyboard, wl_seat *seat, bool seatHasKeyboard);

void ReleaseKeyboard(WlKeyboard &keyboard);
