#include "x11_fonts.h"

#include <algorithm>

#include "font_fallback.h"
#include "grapheme_clusters.h"
#include "text_runs.h"
#include "x11_client.h"
#include "x11_primary_font.h"

namespace {

int Advance(Display *display, XftFont *font, char32_t ch)
{
    FcChar32 c = ch;
    XGlyphInfo info;
    lib::XftTextExtents32(display, font, &c, 1, &info);
    return info.xOff;
}

// The index in fonts of the first font of the sorted list that has every
// visible one of chars[0, count) (and is a colour font, when colourOnly; is
// none where colour fonts cannot be drawn), opened on first use; -1 when
// none has them.
int FindFallback(BoxFonts &fonts, const char32_t *chars, std::size_t count, bool colourOnly)
{
    if (fonts.sorted == nullptr) {
        fonts.sorted = SortFallbacks(fonts.request);
        fonts.openedSorted.assign(std::size_t(fonts.sorted->nfont), -1);
    }
    for (int at = NextFallback(fonts.sorted, 0, chars, count, colourOnly, fonts.colour); at >= 0;
         at = NextFallback(fonts.sorted, std::size_t(at) + 1, chars, count, colourOnly, fonts.colour)) {
        const std::size_t i = std::size_t(at);
        if (fonts.openedSorted[i] < 0) {
            FcPattern *prepared = FcFontRenderPrepare(nullptr, fonts.request, fonts.sorted->fonts[i]);
            if (prepared == nullptr)
                continue;
            XftFont *font = lib::XftFontOpenPattern(fonts.display, prepared);
            if (font == nullptr) {
                FcPatternDestroy(prepared);
                continue;
            }
            fonts.openedSorted[i] = int(fonts.fonts.size());
            fonts.fonts.push_back(font);
        }
        return fonts.openedSorted[i];
    }
    return -1;
}

bool IsColourFont(XftFont *font)
{
    FcBool colour = FcFalse;
    return FcPatternGetBool(font->pattern, FC_COLOR, 0, &colour) == FcResultMatch && colour;
}

// The most glyphs one XftDrawString32 may carry. Its request holds 4 bytes a
// glyph, 8 more every few hundred glyphs and a header; a request longer than
// the server's maximum makes Xlib abort. A few thousand glyphs per request
// are no slower than more.
std::size_t GlyphsPerDraw(Display *display)
{
    long units = lib::XExtendedMaxRequestSize(display);
    if (units == 0)
        units = lib::XMaxRequestSize(display);
    const long glyphs = (units * 4 - 64) / 8;
    return std::size_t(std::max(1L, std::min(glyphs, 4096L)));
}

} // namespace

bool OpenBoxFonts(BoxFonts &fonts, Display *display, int screen, double dpi)
{
    fonts.display = display;
    fonts.sorted = nullptr;
    fonts.glyphsPerDraw = GlyphsPerDraw(display);
    fonts.colour = ScreenBlends(display, screen);
    XftFont *primary = OpenPrimaryFont(display, screen, dpi, fonts.request);
    if (primary == nullptr)
        return false;
    fonts.fonts.push_back(primary);
    return true;
}

int FontFor(BoxFonts &fonts, char32_t ch, bool emoji)
{
    const int font = GlyphFor(fonts, ch).font;
    // Pictographs come from the colour font already: only a digit of a
    // keycap and the like look further, so that a text full of hearts with
    // their selector does not search the fonts at each one.
    if (!emoji || !fonts.colour || IsColourFont(fonts.fonts[std::size_t(font)]))
        return font;
    const int colour = FindFallback(fonts, &ch, 1, true);
    return colour >= 0 ? colour : font;
}

int FontForAll(BoxFonts &fonts, const char32_t *cluster, std::size_t length, bool emoji)
{
    const int colour = emoji && fonts.colour ? FindFallback(fonts, cluster, length, true) : -1;
    return colour >= 0 ? colour : FindFallback(fonts, cluster, length, false);
}

bool FontHas(BoxFonts &fonts, int font, char32_t ch)
{
    return lib::XftCharExists(fonts.display, fonts.fonts[std::size_t(font)], ch);
}

BoxGlyph GlyphFor(BoxFonts &fonts, char32_t ch)
{
    const auto known = fonts.glyphs.find(ch);
    if (known != fonts.glyphs.end())
        return known->second;
    int font = 0;
    // An emoji comes from a colour font when there is one, even where the
    // primary font has a plain glyph for it.
    const int colour = fonts.colour && PrefersColourGlyph(ch) ? FindFallback(fonts, &ch, 1, true) : -1;
    if (colour >= 0) {
        font = colour;
    } else if (!lib::XftCharExists(fonts.display, fonts.fonts[0], ch)) {
        const int fallback = FindFallback(fonts, &ch, 1, false);
        if (fallback >= 0)
            font = fallback;
    }
    const BoxGlyph glyph = {font, Advance(fonts.display, fonts.fonts[std::size_t(font)], ch)};
    fonts.glyphs.emplace(ch, glyph);
    return glyph;
}

void DrawRuns(BoxFonts &fonts, XftDraw *draw, const XftColor *color, int x, int y, const char32_t *text,
              std::size_t length)
{
    std::size_t i = 0;
    while (i < length) {
        const int font = GlyphFor(fonts, text[i]).font;
        std::size_t end = i;
        int runWidth = 0;
        while (end < length && end - i < fonts.glyphsPerDraw) {
            const BoxGlyph glyph = GlyphFor(fonts, text[end]);
            if (glyph.font != font)
                break;
            runWidth += glyph.advance;
            ++end;
        }
        static_assert(sizeof(FcChar32) == sizeof(char32_t), "code points pass as they are");
        lib::XftDrawString32(draw, color, fonts.fonts[std::size_t(font)], x, y,
                             reinterpret_cast<const FcChar32 *>(text + i), int(end - i));
        x += runWidth;
        i = end;
    }
}

void CloseBoxFonts(BoxFonts &fonts)
{
    for (XftFont *font : fonts.fonts)
        lib::XftFontClose(fonts.display, font);
    fonts.fonts.clear();
    if (fonts.sorted)
        FcFontSetDestroy(fonts.sorted);
    if (fonts.request)
        FcPatternDestroy(fonts.request);
    fonts.sorted = nullptr;
    fonts.request = nullptr;
}
