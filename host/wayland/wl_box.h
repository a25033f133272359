#pragma once

#include "box.h"

// Shows the box as a toplevel of the Wayland compositor that WAYLAND_DISPLAY
// names (or wayland-0), with the narrow caption and text as the program
// passed them, and blocks until it is answered. False when no compositor
// answers in time, so that the X display can be tried; then answer is
// untouched. A compositor that goes away, or closes the box, leaves no
// answer.
bool ShowWaylandBox(const char *caption, const char *text, BoxButtons buttons, BoxAnswer &answer);
