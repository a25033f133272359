#pragma once

#include <string>

#include <X11/Xlib.h>

struct A11y;

// What the box's screen-reader side needs from the X display.

// The accessibility bus's address that the root window holds (AT_SPI_BUS),
// or empty.
std::string AtSpiBusOfRoot(Display *display, int screen);

// The window's top left corner on the screen.
void WindowOnScreen(Display *display, int screen, Window window, int &x, int &y);

// Whether a key the user typed in the box (a press or a release; not one
// another client sent) was taken by assistive technology, told of it first:
// then the box leaves it alone. Waits 100 ms at most, only on the bus.
bool KeyTakenByReader(A11y *a11y, XEvent &event);

// Whether the window has the keyboard's focus after this change of it, had
// being whether it had it before.
bool HasKeyboardAfter(const XFocusChangeEvent &change, bool had);
