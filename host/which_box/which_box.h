#pragma once

#include "box.h"

// Which box this host shows, in the order tried: a window on the Wayland
// compositor when one answers in time, else on the X display when one
// answers in time, else the controlling terminal, else none (AnswerNone).
// The one place a window system joins the list.
BoxAnswer ShowBox(const char *caption, const char *text, BoxButtons buttons);

// Where the list starts, as ASKYN_BACKEND says (null or empty when unset):
// "x11" leaves Wayland out, "tty" both window systems; any other value, the
// whole list.
enum FirstBox { FirstWayland, FirstX11, FirstTerminal };

FirstBox FirstBoxFor(const char *backend);
