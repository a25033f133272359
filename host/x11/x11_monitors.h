#pragma once

#include <X11/Xlib.h>

#include "box_geometry.h"
#include "box_monitor.h"

// The part of the screen the box is centred on and must fit: one monitor, as
// RandR 1.5 reports them (what `xrandr --setmonitor` and multi-head set-ups
// declare), else Xinerama's heads, else the whole screen.
BoxRect MonitorForBox(Display *display, int screen);
