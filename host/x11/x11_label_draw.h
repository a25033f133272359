#pragma once

#include <X11/Xft/Xft.h>

#include "x11_fonts.h"
#include "box_geometry.h"
#include "box_labels.h"
#include "x11_shape.h"

// Draws a button's label centred in place, its underlined character
// underlined, in the box's fonts with their fallbacks.
void DrawButtonLabel(BoxFonts &fonts, XftDraw *draw, const XftColor *ink, const BoxRect &place, int lineHeight,
                     const BoxLabel &label);

// Draws a label centred in place, shaped when it was laid out so
// (LayoutShapedLabel), else as DrawButtonLabel does.
void DrawLabel(BoxShaper &shaper, XftDraw *draw, const XftColor *ink, const BoxRect &place, int lineHeight,
               const BoxLabel &label, const TextLayout &layout);
