#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "box_labels.h"
#include "text_layout.h"

// The box's text as HarfBuzz shapes it (on FreeType faces) and FriBidi
// orders it, for any box on a display: widths for the wrap, then each line's
// glyphs placed. What differs between the X and the Wayland box, their fonts
// and how a glyph reaches the screen, comes in through the callbacks below.

// The box's fonts, by index; fonts is handed back to each.
struct ShapingFonts {
    void *fonts;
    // The FreeType face of a font, or null. Asked once a font: the face must
    // stay usable until CloseTextShaper.
    FT_Face (*face)(void *fonts, int font);
    // The advance in 1/64 pixel of a glyph of a bitmap font as the box draws
    // it (scaled to the box's size, where HarfBuzz gives the drawn size).
    long (*bitmapAdvance26)(void *fonts, int font, unsigned glyph);
    // A character's advance in pixels unshaped, in the font that has it.
    int (*charAdvance)(void *fonts, char32_t ch);
    // The font choice of ClusterFonts (grapheme_clusters.h).
    int (*fontFor)(char32_t ch, bool emoji, void *fonts);
    bool (*fontHas)(int font, char32_t ch, void *fonts);
    int (*fontForAll)(const char32_t *cluster, std::size_t length, bool emoji, void *fonts);
};

struct TextShaper {
    ShapingFonts fonts;
    std::vector<hb_font_t *> shapers; // for each font, made on first use
    hb_buffer_t *buffer;
    int tabStop;                      // pixels: eight of the primary font's average character widths
    const std::u32string *text;       // the text the advances are of
    std::vector<int> advances;        // of each character of text as shaped in its word; -1 until measured
};

// A glyph of a shaped piece of a line, from the piece's start on the
// baseline, in pixels.
struct PlacedGlyph {
    unsigned index;
    int font;
    int x, y;
};

// Where the shaped text goes: glyphs, all of one font, with the piece's
// start at x on the baseline y; and the ellipsis of a clipped text from x.
struct ShapingDraw {
    void *target;
    void (*glyphs)(void *target, int x, int y, const PlacedGlyph *glyphs, std::size_t count);
    void (*ellipsis)(void *target, int x, int y);
};

// Ready to measure and draw text in fonts (whose fonts must outlive the shaper),
// the tab stops from primary, the face of the first font (null when it
// cannot be had). False when out of memory.
bool OpenTextShaper(TextShaper &shaper, const ShapingFonts &fonts, FT_Face primary);

// The average character width in pixels of primary, as Windows gives a
// font's (tmAveCharWidth): the OS/2 table's xAvgCharWidth, or, for a font
// without one (or no face), the mean advance of the Latin letters.
int AverageCharWidth(const ShapingFonts &fonts, FT_Face primary);

// The HarfBuzz font of a font, or null.
hb_font_t *ShaperFor(TextShaper &shaper, int font);

// The LayoutText measure for text: a tab to the next stop, any other
// character its share of its word as shaped, the word cut at blanks and
// measured once. context is the TextShaper. Words are cut between grapheme
// clusters (ClusterEnd), as LayoutText must cut the lines.
int MeasureShapedText(const std::u32string &text, std::size_t at, int x, void *context);

// Draws the laid out text from top (the first baseline ascent below it), one
// line a lineHeight: each line's pieces between tabs at their stops, each
// piece in the order FriBidi shows it; a left-to-right paragraph from left,
// a right-to-left one to right. The ellipsis of a clipped text follows its
// last line.
void DrawShapedLines(TextShaper &shaper, const ShapingDraw &draw, int left, int right, int top, int ascent,
                    int lineHeight, const std::u32string &text, const TextLayout &layout);

// A label written right to left (RightToLeftLabel), laid out on one line to
// be drawn as the text is (DrawShapedLines): only so are its letters joined
// and in their order. Laid out once, as the box lays itself out; an empty
// layout for any other label, which is drawn letter by letter.
TextLayout LayoutShapedLabel(TextShaper &shaper, const BoxLabel &label);

// Destroys the HarfBuzz fonts and buffer; the faces are the caller's.
void CloseTextShaper(TextShaper &shaper);
