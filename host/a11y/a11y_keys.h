#pragma once

#include <cstdint>

#include "a11y.h"

// Keys told to assistive technology before the box acts on them: on X11 a
// screen reader hears keys only from the application, through the
// registry's DeviceEventController, and may take one for itself.

// A key as AT-SPI's DeviceEvent carries it.
struct A11yKey {
    bool pressed;          // or released
    std::uint32_t keysym;  // as typed, Shift applied
    std::uint32_t keycode; // the hardware's
    std::uint32_t modifiers;
    std::uint32_t time;       // the server's, in milliseconds
    const char *text;         // what it types, or its keysym's name; UTF-8
    bool typesText;
};

// The key as GTK tells it: its text what it types (typed, UTF-8) when that
// is a visible character, else its keysym's name (name: "Return", "Tab",
// "space"). Both strings are the caller's and must outlive the key.
A11yKey KeyAsGtkTellsIt(bool pressed, std::uint32_t keysym, std::uint32_t keycode, std::uint32_t modifiers,
                        std::uint32_t time, const char *typed, const char *name);

// Tells the registry's listeners of the key when the box is on the bus. For
// a press, waits for their verdict, 100 ms at most, answering readers'
// calls meanwhile: whether one of them took the key, which the box then
// leaves alone. A release is only told: the box does nothing on one.
bool A11yKeyTaken(A11y *a11y, const A11yKey &key);
