#pragma once

#include <string>

#include <pixman.h>

#include "wl_fonts.h"
#include "wl_scale.h"

// The title bar the box draws itself where the compositor decorates nothing
// (weston): the caption from the left, as much of it as fits before the
// close button, and the close button, lit under the pointer.
void WlDrawFrame(pixman_image_t *canvas, WlFonts &fonts, const FramePlaces &frame, double scale,
                 const std::u32string &caption, bool closeHovered);
