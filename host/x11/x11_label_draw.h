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

// A label written right to left (RightToLeftLabel): its letters joined and in
// their order only when shaped and ordered as the text is. Laid out once, as
// the box lays itself out; an empty layout for any other label.
TextLayout LayoutLabel(BoxShaper &shaper, const BoxLabel &label);

// Draws it centred in place, shaped when it was laid out so, else as
// DrawButtonLabel does.
void DrawLabel(BoxShaper &shaper, XftDraw *draw, const XftColor *ink, const BoxRect &place, int lineHeight,
               const BoxLabel &label, const TextLayout &layout);
