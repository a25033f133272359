#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include "box_geometry.h"
#include "box_look.h"
#include "x11_palette.h"

// The buttons painted onto the box's canvas: anti-aliased with XRender, or
// plain where the screen does not blend.

// A button's face, edge and, when focused, the ring around it. The ring lies
// outside place, in the room the geometry leaves for it. target is the
// canvas's picture, or None to paint without XRender.
// Without XRender it paints in the palette's colours.
void PaintButton(Display *display, Drawable canvas, Picture target, const BoxRect &place, const ButtonState &state,
                 double scale, const X11Palette &palette);
