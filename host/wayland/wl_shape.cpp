/*
 * Joins the shared text shaper to the Wayland box's fonts and its pixman canvas. The shaper knows
 * neither: it calls back through the small functions here, which get the fonts or the draw target
 * as an untyped pointer and cast it back. OpenWlShaper must come before measuring or drawing, and
 * CloseWlShaper ends the use.
 */
#include "wl_shape.h"

#include "wl_draw.h"

namespace {

FT_Face FaceOf(void *fonts, int font)
{
    return static_cast<WlFonts *>(fonts)->fonts[std::size_t(font)].face;
}

long BitmapAdvance26(void *fonts, int font, unsigned glyph)
{
    return WlGlyphAdvance26(*static_cast<WlFonts *>(fonts), font, glyph);
}

int CharAdvanceOf(void *fonts, char32_t ch)
{
    return WlGlyphFor(*static_cast<WlFonts *>(fonts), ch).advance;
}

int FontForOf(char32_t ch, bool emoji, void *fonts)
{
    return WlFontFor(*static_cast<WlFonts *>(fonts), ch, emoji);
}

bool FontHasOf(int font, char32_t ch, void *fonts)
{
    return WlCharExists(*static_cast<WlFonts *>(fonts), font, ch);
}

int FontForAllOf(const char32_t *cluster, std::size_t length, bool emoji, void *fonts)
{
    return WlFontForAll(*static_cast<WlFonts *>(fonts), cluster, length, emoji);
}

// What the two drawing callbacks need, passed through the shaper as one pointer; it lives on the
// stack of WlDrawShapedText for a single call.
struct DrawTarget {
    WlFonts *fonts;
    pixman_image_t *canvas;
    LookColour ink;
};

void DrawGlyphs(void *target, int x, int y, const PlacedGlyph *glyphs, std::size_t count)
{
    const DrawTarget &to = *static_cast<const DrawTarget *>(target);
    // Glyph places are relative to the x, y of the call, so both are added for each glyph.
    for (std::size_t g = 0; g < count; ++g)
        WlDrawGlyph(to.canvas, *to.fonts, glyphs[g].font, glyphs[g].index, x + glyphs[g].x, y + glyphs[g].y, to.ink);
}

void DrawEllipsis(void *target, int x, int y)
{
    const DrawTarget &to = *static_cast<const DrawTarget *>(target);
    // Drawn as a text of one character through WlDrawRuns, apart from the placed glyphs.
    const char32_t ellipsis = U'\u2026';
    WlDrawRuns(to.canvas, *to.fonts, to.ink, x, y, &ellipsis, 1);
}

} // namespace

bool OpenWlShaper(WlShaper &shaper, WlFonts &fonts)
{
    // Only the address is kept, here and in the callbacks' table, so fonts must outlive the shaper
    // and not move.
    shaper.fonts = &fonts;
    // Filled by position: the order must follow the fields of ShapingFonts.
    const ShapingFonts calls = {&fonts, FaceOf, BitmapAdvance26, CharAdvanceOf, FontForOf, FontHasOf, FontForAllOf};
    return OpenTextShaper(shaper.core, calls, fonts.fonts[0].face);
}

int WlMeasureShaped(const std::u32string &text, std::size_t at, int x, void *context)
{
    return MeasureShapedText(text, at, x, &static_cast<WlShaper *>(context)->core);
}

void WlDrawShapedText(WlShaper &shaper, pixman_image_t *canvas, LookColour ink, int left, int right, int top,
                      int lineHeight, const std::u32string &text, const TextLayout &layout)
{
    DrawTarget target = {shaper.fonts, canvas, ink};
    const ShapingDraw to = {&target, DrawGlyphs, DrawEllipsis};
    DrawShapedLines(shaper.core, to, left, right, top, shaper.fonts->ascent, lineHeight, text, layout);
}

void CloseWlShaper(WlShaper &shaper)
{
    CloseTextShaper(shaper.core);
}
