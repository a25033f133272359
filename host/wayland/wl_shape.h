#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <hb.h>
#include <pixman.h>

#include "box_look.h"
#include "text_layout.h"
#include "wl_fonts.h"

// The box's text as HarfBuzz shapes it (on the FreeType faces of the box's
// fonts) and FriBidi orders it, as the X box does (x11_shape.h): widths for
// the wrap, then each line drawn into the buffer.

struct WlShaper {
    WlFonts *fonts;
    std::vector<hb_font_t *> shapers; // for each of fonts->fonts, made on first use
    hb_buffer_t *buffer;
    int tabStop;                // pixels: eight of the primary font's average character widths
    const std::u32string *text; // the text the advances are of
    std::vector<int> advances;  // of each character of text as shaped in its word; -1 until measured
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
