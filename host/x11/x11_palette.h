#pragma once

#include <X11/Xft/Xft.h>

#include "box_look.h"

// The look's colours on a display, allocated once for the box: one request
// a colour where the colormap needs it (an 8-bit one), none on TrueColor.

struct X11Palette {
    XftColor colours[LookColourCount];
    int allocated; // how many of them, from the first
    LookScheme scheme; // whose colours: set before they are allocated
};

// Allocates them all; where the colormap has no cell left for one (an 8-bit
// one that other programs filled), black or white, which every colormap has,
// stands in for it. False when not even those could be had.
bool AllocatePalette(Display *display, int screen, X11Palette &palette);

void FreePalette(Display *display, int screen, X11Palette &palette);
