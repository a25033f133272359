#pragma once

#include <string>

#include <X11/Xlib.h>

#include "box_rect.h"
#include "x11_server.h"

// What the box tells window managers, and asks of them.

// The title (UTF-8), the class named after the tool, a fixed size at place,
// input wanted, a dialog that answers pings and takes a close as an answer,
// its pid and machine, and transient for the terminal it was started from
// where WINDOWID names a window of the display.
void SetWindowProperties(Display *display, Window window, const ServerFacts &server, const BoxRect &place,
                         const std::string &title);

// Raises the window and gives it the focus, asking a window manager that is
// there as well: one may refuse a plain focus change.
void ActivateWindow(Display *display, int screen, Window window, const ServerFacts &server);

// Asks for the input focus again, at time (an event's, or CurrentTime). For
// when no window manager gives it any more (one that died puts the box back
// on the root window, and the focus goes to whatever is under the pointer):
// on a press anywhere in the box, when it is let go onto the root window,
// when it is mapped again, as toolkits do.
void TakeFocus(Display *display, Window window, Time time);

// Answers a window manager's ping, which it sends to see the box is alive.
void AnswerPing(Display *display, int screen, XClientMessageEvent &message);
