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

// The seat's keyboard: the keys pressed since the box last looked, read as
// they came, with the modifiers and layout of their moment. Only presses:
// a key held down repeats nowhere (the box makes no repeats of its own from
// repeat_info), as on X, where only presses count.
const int MaxKeyPresses = 32;

struct WlKeyboard {
    wl_keyboard *keyboard;
    WlKeymap keys;
    BoxKey presses[MaxKeyPresses];
    uint32_t serials[MaxKeyPresses]; // of each press, for the clipboard
    int count;
};

// Takes the seat's keyboard when it has one and the box has none, or lets it
// go when the seat no longer has one.
void FollowKeyboard(WlKeyboard &keyboard, wl_seat *seat, bool seatHasKeyboard);

void ReleaseKeyboard(WlKeyboard &keyboard);
