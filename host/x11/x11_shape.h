#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <X11/Xft/Xft.h>
#include <hb.h>

#include "box_shaping.h"
#include "grapheme_clusters.h"
#include "text_layout.h"
#include "x11_fonts.h"

// The box's text as HarfBuzz shapes it (on the FreeType faces of the Xft
// fonts) and FriBidi orders it: widths for the wrap, then each line drawn.

struct BoxShaper {
    BoxFonts *fonts;
    TextShaper core; // its faces locked until the end
};

// Ready to measure and draw text in fonts. False when out of memory.
bool OpenShaper(BoxShaper &shaper, BoxFonts &fonts);

// The LayoutText measure for text: a tab to the next stop, any other
// character its share of its word as shaped, the word cut at blanks and
// measured once. context is the BoxShaper. Words are cut between grapheme
// clusters (ClusterEnd), as LayoutText must cut the lines.
int MeasureShaped(const std::u32string &text, std::size_t at, int x, void *context);

// Draws the laid out text from top, one line a lineHeight: each line's pieces
// between tabs at their stops, each piece in the order FriBidi shows it; a
// left-to-right paragraph from left, a right-to-left one to right. The
// ellipsis of a clipped text follows its last line.
void DrawShapedText(BoxShaper &shaper, XftDraw *draw, const XftColor *color, int left, int right, int top,
                    int lineHeight, const std::u32string &text, const TextLayout &layout);

void CloseShaper(BoxShaper &shaper);
