#pragma once

#include <X11/Xft/Xft.h>

#include "x11_fonts.h"
#include "box_geometry.h"
#include "box_labels.h"

// Draws a button's label centred in place, its underlined character
// underlined, in the box's fonts with their fallbacks.
void DrawButtonLabel(BoxFonts &fonts, XftDraw *draw, const XftColor *ink, const BoxRect &place, int lineHeight,
                     const BoxLabel &label);
