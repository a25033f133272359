#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include "x11_geometry.h"
#include "x11_look.h"

// Anti-aliased shapes painted with XRender onto the box's canvas.

// A rectangle with rounded corners, painted through a coverage mask made on
// canvas's screen.
void PaintRounded(Display *display, Drawable canvas, Picture target, const Rgb &colour, const BoxRect &place,
                  int radius);

// The same shape without XRender, for a screen that does not blend: in the
// colormap's nearest colour, its corners cut at half coverage.
void PaintRoundedPlain(Display *display, Drawable canvas, const Rgb &colour, const BoxRect &place, int radius);

// A button's face, edge and, when focused, the ring around it. The ring lies
// outside place, in the room the geometry leaves for it. target is the
// canvas's picture, or None to paint without XRender.
void PaintButton(Display *display, Drawable canvas, Picture target, const BoxRect &place, const ButtonState &state,
                 double scale);
