#pragma once

// The X extensions' libraries the box loads itself, beside the dialog's
// (dialog_libraries.h): monitors, from RandR or else Xinerama.

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include "dialog_libraries.h"

#define XRANDR_FUNCTIONS(F)                                                                                  \
    F(XRRFreeMonitors)                                                                                       \
    F(XRRGetMonitors)                                                                                        \
    F(XRRQueryExtension)                                                                                     \
    F(XRRQueryVersion)

#define XINERAMA_FUNCTIONS(F)                                                                                \
    F(XineramaIsActive)                                                                                      \
    F(XineramaQueryExtension)                                                                                \
    F(XineramaQueryScreens)

// Each function as found in its library; null until loaded.
namespace lib {
XRANDR_FUNCTIONS(LOADED_DECLARE)
XINERAMA_FUNCTIONS(LOADED_DECLARE)
} // namespace lib

// Loads the dialog's libraries and these, on the first call only; whether
// every library and every function was found. Without them there is no box
// on the display.
bool LoadBoxLibraries();
