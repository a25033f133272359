#include "x11_shape.h"

#include <algorithm>

#include "x11_client.h"

namespace {

// The face of fonts[font], or null. It stays locked until CloseShaper: Xft
// may close an unlocked face, and HarfBuzz keeps using the size it was made
// with.
FT_Face FaceOf(void *fonts, int font)
{
    return lib::XftLockFace(static_cast<BoxFonts *>(fonts)->fonts[std::size_t(font)]);
}

// HarfBuzz measures a bitmap font at the size it was drawn at, and only Xft
// scales it to the box's.
long BitmapAdvance26(void *fonts, int font, unsigned glyph)
{
    BoxFonts &box = *static_cast<BoxFonts *>(fonts);
    const FT_UInt index = glyph;
    XGlyphInfo info;
    lib::XftGlyphExtents(box.display, box.fonts[std::size_t(font)], &index, 1, &info);
    return long(info.xOff) * 64;
}

int CharAdvanceOf(void *fonts, char32_t ch)
{
    return GlyphFor(*static_cast<BoxFonts *>(fonts), ch).advance;
}

int FontForOf(char32_t ch, bool emoji, void *fonts)
{
    return FontFor(*static_cast<BoxFonts *>(fonts), ch, emoji);
}

bool FontHasOf(int font, char32_t ch, void *fonts)
{
    return FontHas(*static_cast<BoxFonts *>(fonts), font, ch);
}

int FontForAllOf(const char32_t *cluster, std::size_t length, bool emoji, void *fonts)
{
    return FontForAll(*static_cast<BoxFonts *>(fonts), cluster, length, emoji);
}

struct DrawTarget {
    BoxShaper *shaper;
    XftDraw *draw;
    const XftColor *color;
};

// Glyphs of one font from x on the baseline y: a request for each run, none
// longer than the server takes.
void DrawGlyphs(void *target, int x, int y, const PlacedGlyph *glyphs, std::size_t count)
{
    const DrawTarget &to = *static_cast<const DrawTarget *>(target);
    XftFont *font = to.shaper->fonts->fonts[std::size_t(glyphs[0].font)];
    // A glyph that does not start where the one before ended costs a request
    // element of its own: twice a plain glyph's share. Specs are made on the
    // stack a request at a time.
    XftGlyphSpec specs[256];
    const std::size_t perDraw = std::min<std::size_t>(std::max<std::size_t>(1, to.shaper->fonts->glyphsPerDraw / 2),
                                                      sizeof specs / sizeof specs[0]);
    for (std::size_t i = 0; i < count; i += perDraw) {
        const std::size_t n = std::min(perDraw, count - i);
        for (std::size_t g = 0; g < n; ++g)
            specs[g] = {FT_UInt(glyphs[i + g].index), short(glyphs[i + g].x + x), short(glyphs[i + g].y + y)};
        lib::XftDrawGlyphSpec(to.draw, to.color, font, specs, int(n));
    }
}

void DrawEllipsis(void *target, int x, int y)
{
    const DrawTarget &to = *static_cast<const DrawTarget *>(target);
    const char32_t ellipsis = U'\u2026';
    DrawRuns(*to.shaper->fonts, to.draw, to.color, x, y, &ellipsis, 1);
}

} // namespace

bool OpenShaper(BoxShaper &shaper, BoxFonts &fonts)
{
    shaper.fonts = &fonts;
    const ShapingFonts calls = {&fonts, FaceOf, BitmapAdvance26, CharAdvanceOf, FontForOf, FontHasOf, FontForAllOf};
    XftFont *primary = fonts.fonts[0];
    FT_Face face = lib::XftLockFace(primary);
    const bool opened = OpenTextShaper(shaper.core, calls, face);
    if (face)
        lib::XftUnlockFace(primary);
    return opened;
}

int MeasureShaped(const std::u32string &text, std::size_t at, int x, void *context)
{
    return MeasureShapedText(text, at, x, &static_cast<BoxShaper *>(context)->core);
}

void DrawShapedText(BoxShaper &shaper, XftDraw *draw, const XftColor *color, int left, int right, int top,
                    int lineHeight, const std::u32string &text, const TextLayout &layout)
{
    DrawTarget target = {&shaper, draw, color};
    const ShapingDraw to = {&target, DrawGlyphs, DrawEllipsis};
    DrawShapedLines(shaper.core, to, left, right, top, shaper.fonts->fonts[0]->ascent, lineHeight, text, layout);
}

void CloseShaper(BoxShaper &shaper)
{
    for (std::size_t i = 0; i < shaper.core.shapers.size(); ++i)
        if (shaper.core.shapers[i])
            lib::XftUnlockFace(shaper.fonts->fonts[i]);
    CloseTextShaper(shaper.core);
}
