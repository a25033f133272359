#pragma once

#include <cstddef>

#include <pixman.h>

#include "box_geometry.h"
#include "box_labels.h"
#include "box_look.h"
#include "wl_fonts.h"

// What the Wayland box paints into its buffer, all composited with pixman:
// plain rectangles, the buttons' rounded shapes through their coverage
// (box_look.h), and glyphs as FreeType renders them, colour ones scaled to
// the box's size.

// The look everything is painted in from here on: light at first.
void WlUseScheme(LookScheme scheme);

void WlFill(pixman_image_t *canvas, LookColour colour, const BoxRect &place);

// A button's face, edge and, when focused, the ring around it, as the X box
// paints them (x11_paint.cpp).
void WlPaintButton(pixman_image_t *canvas, const BoxRect &place, const ButtonState &state, double scale);

// Glyph index of fonts[font] with its pen at x on the baseline y.
void WlDrawGlyph(pixman_image_t *canvas, WlFonts &fonts, int font, unsigned index, int x, int y, LookColour ink);

// text[0, length) from x on the baseline y, unshaped, each character in the
// font GlyphFor gives it (labels, the ellipsis, the caption).
void WlDrawRuns(pixman_image_t *canvas, WlFonts &fonts, LookColour ink, int x, int y, const char32_t *text,
                std::size_t length);

// The width of text in the box's fonts, fallbacks included.
int WlMeasureLabel(WlFonts &fonts, const std::u32string &text);

// A button's label centred on it, its mnemonic underlined.
void WlDrawButtonLabel(pixman_image_t *canvas, WlFonts &fonts, LookColour ink, const BoxRect &place,
                       int lineHeight, const BoxLabel &label);
