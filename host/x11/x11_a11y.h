#pragma once

#include <string>

#include <X11/Xlib.h>

// What the box's screen-reader side needs from the X display.

// The accessibility bus's address that the root window holds (AT_SPI_BUS),
// or empty.
std::string AtSpiBusOfRoot(Display *display, int screen);

// The window's top left corner on the screen.
void WindowOnScreen(Display *display, int screen, Window window, int &x, int &y);
