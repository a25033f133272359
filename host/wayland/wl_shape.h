#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <hb.h>
#include <pixman.h>

#include "box_look.h"
#include "box_shaping.h"
#include "text_layout.h"
#include "wl_fonts.h"

// The box's text as HarfBuzz shapes it (on the FreeType faces of the box's
// fonts) and FriBidi orders it, as in the X box (both in box_shaping.h):
// widths for the wrap, then each line drawn into the buffer.

struct WlShaper {
    WlFonts *fonts;
    TextShaper core;
};

// Ready to measure and draw text in fonts. False when out of memory.
bool OpenWlShaper(WlShaper &shaper, WlFonts &fonts);

// The LayoutText measure: a tab to the next stop, any other character its
// share of its word as shaped. context is the WlShaper. Words are cut
// between grapheme clusters (ClusterEnd), as LayoutText cuts the lines.
int WlMeasureShaped(const std::u32string &text, std::size_t at, int x, void *context);

// Draws the laid out text from top, one line a lineHeight, as the X box
// draws it: pieces between tabs at their stops, each in FriBidi's order; a
// left-to-right paragraph from left, a right-to-left one to right; the
// ellipsis of a clipped text after its last line.
void WlDrawShapedText(WlShaper &shaper, pixman_image_t *canvas, LookColour ink, int left, int right, int top,
                      int lineHeight, const std::u32string &text, const TextLayout &layout);

void CloseWlShaper(WlShaper &shaper);
