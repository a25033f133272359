#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

// The box's fonts without Xft: the same request to fontconfig as the X box
// makes (the default sans font at 10 points for the dpi), and for a
// character that font lacks, or an emoji, the first font of fontconfig's
// sorted list that has it, in the same order; faces opened with FreeType.

struct WlFont {
    FT_Face face;
    double ratio;      // the box's pixel size over the face's, for a face of fixed bitmaps (colour emoji); else 1
    bool colour;       // its glyphs are drawn in their own colours
    FT_Int32 loadFlags; // hinting and anti-aliasing as fontconfig says
};

struct WlGlyph {
    int font;    // index into WlFonts::fonts
    int advance; // pixels
};

// A glyph as FreeType rendered it, kept for the next frame.
struct WlGlyphImage {
    pixman_image_t *image; // a8 coverage, or premultiplied a8r8g8b8 for a colour glyph; null for none
    int left, top;         // of the image from the pen on the baseline, at the face's size
};

struct WlFonts {
    FT_Library library;
    FcPattern *request;            // substituted, for the fallback search
    FcFontSet *sorted;             // null until a character needs a fallback
    std::vector<int> openedSorted; // for each font of sorted, its index in fonts or -1
    std::vector<WlFont> fonts;     // fonts[0] is the primary font
    double pixelSize;
    int ascent, descent;           // of the primary font, in pixels
    std::unordered_map<char32_t, WlGlyph> glyphs;
    std::unordered_map<uint64_t, WlGlyphImage> images; // by font and glyph index
};

// Opens the primary font for dpi. False when there is none.
bool OpenWlFonts(WlFonts &fonts, double dpi);

// Which font draws ch and how far it advances; fonts[0] when none has it.
WlGlyph WlGlyphFor(WlFonts &fonts, char32_t ch);

// Whether fonts[font] has a glyph for ch.
bool WlCharExists(const WlFonts &fonts, int font, char32_t ch);

// The choice per grapheme cluster (grapheme_clusters.h) asks these, as the
// X box's does: the font of ch alone, a colour one first when emoji; a font
// of the fallback list with every visible member of cluster, a colour one
// first when emoji, or -1. WlCharExists says whether a font has ch.
int WlFontFor(WlFonts &fonts, char32_t ch, bool emoji);
int WlFontForAll(WlFonts &fonts, const char32_t *cluster, std::size_t length, bool emoji);

// The advance of glyph index of fonts[font] in 1/64 pixel, at the box's size.
long WlGlyphAdvance26(WlFonts &fonts, int font, unsigned index);

// The rendered glyph index of fonts[font].
const WlGlyphImage &WlRenderGlyph(WlFonts &fonts, int font, unsigned index);

void CloseWlFonts(WlFonts &fonts);
