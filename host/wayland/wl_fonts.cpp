/*
 * Finds, opens and caches the fonts and glyphs the box draws with, using fontconfig to choose and
 * FreeType to load. OpenWlFonts must come first: it builds the request and puts the primary font
 * at index 0. Fallbacks are searched and opened only when a character needs them, and are appended
 * to the same vector, so a font is named everywhere by its index. Advances are cached per
 * character and images per font and glyph, until CloseWlFonts releases everything.
 */
#include "wl_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "font_fallback.h"
#include "grapheme_clusters.h"
#include "text_runs.h"

namespace {

// The box's size, as the X box asks for it (x11_primary_font.cpp).
const double BoxPointSize = 10;

FT_Int32 LoadFlags(FcPattern *pattern)
{
    // These defaults hold where the pattern says nothing, since a failed get leaves its variable
    // alone. Anti-aliasing switched off outweighs any hinting setting, and the medium style shares
    // the light target with the slight one.
    FcBool antialias = FcTrue, hinting = FcTrue;
    int style = FC_HINT_SLIGHT;
    FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias);
    FcPatternGetBool(pattern, FC_HINTING, 0, &hinting);
    FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &style);
    if (!antialias)
        return FT_LOAD_TARGET_MONO;
    if (!hinting || style == FC_HINT_NONE)
        return FT_LOAD_NO_HINTING;
    return style == FC_HINT_FULL ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_LIGHT;
}

// Opens the face of a prepared pattern at the box's pixel size; false when
// its file cannot be read.
bool OpenFace(WlFonts &fonts, FcPattern *pattern, WlFont &font)
{
    // The string stays the pattern's own and is not freed here.
    FcChar8 *file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
        return false;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    if (FT_New_Face(fonts.library, reinterpret_cast<const char *>(file), index, &font.face) != 0)
        return false;
    FcBool colour = FcFalse;
    FcPatternGetBool(pattern, FC_COLOR, 0, &colour);
    font.colour = colour;
    font.loadFlags = LoadFlags(pattern);
    font.ratio = 1;
    FT_Face face = font.face;
    if (FT_IS_SCALABLE(face)) {
        // At 72 dpi a point is a pixel, so the size goes in as 26.6 pixels: 13.33 becomes 853.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(fonts.pixelSize * 64)), 72, 72);
        return true;
    }
    // A face of fixed sizes: the nearest one, scaled to the box's when drawn.
    if (face->num_fixed_sizes <= 0) {
        FT_Done_Face(face);
        return false;
    }
    int best = 0;
    // On a tie the earlier size stays.
    for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (std::abs(face->available_sizes[i].height - fonts.pixelSize) <
            std::abs(face->available_sizes[best].height - fonts.pixelSize))
            best = i;
    FT_Select_Size(face, best);
    // y_ppem is in 1/64 pixel too. A strike of 128 for a box size of 16 gives a ratio of 0.125, by
    // which advances, metrics and images are scaled later.
    const double strike = double(face->available_sizes[best].y_ppem) / 64;
    font.ratio = strike > 0 ? fonts.pixelSize / strike : 1;
    return true;
}

// The index in fonts of the first font of the sorted list that has every
// visible one of chars[0, count) (and is a colour font, when colourOnly),
// opened on first use; -1 when none has them. The X box searches the same
// way (font_fallback.h).
int FindFallback(WlFonts &fonts, const char32_t *chars, std::size_t count, bool colourOnly)
{
    // openedSorted runs parallel to the sorted list, which is why both are made together.
    if (fonts.sorted == nullptr) {
        fonts.sorted = SortFallbacks(fonts.request);
        fonts.openedSorted.assign(std::size_t(fonts.sorted->nfont), -1);
    }
    // A font that cannot be prepared or opened is passed over and the search resumes behind it.
    // Its entry stays -1, so a later search tries it again.
    for (int at = NextFallback(fonts.sorted, 0, chars, count, colourOnly, true); at >= 0;
         at = NextFallback(fonts.sorted, std::size_t(at) + 1, chars, count, colourOnly, true)) {
        const std::size_t i = std::size_t(at);
        if (fonts.openedSorted[i] < 0) {
            FcPattern *prepared = FcFontRenderPrepare(nullptr, fonts.request, fonts.sorted->fonts[i]);
            if (prepared == nullptr)
                continue;
            WlFont font = {};
            const bool opened = OpenFace(fonts, prepared, font);
            FcPatternDestroy(prepared);
            if (!opened)
                continue;
            // The index is the size before the push. The push may move the vector, so a WlFont
            // reference must not be held across a call that can search for fallbacks.
            fonts.openedSorted[i] = int(fonts.fonts.size());
            fonts.fonts.push_back(font);
        }
        return fonts.openedSorted[i];
    }
    return -1;
}

int Pixels(long value26)
{
    // From 1/64 pixel to the nearest whole one: 500 gives 8.
    return int(std::lround(double(value26) / 64));
}

// Copies a FreeType bitmap into a pixman image of its own; null for an
// empty or unknown one.
pixman_image_t *ImageOf(const FT_Bitmap &bitmap)
{
    const int width = int(bitmap.width), height = int(bitmap.rows);
    if (width <= 0 || height <= 0)
        return nullptr;
    const bool colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    if (!colour && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return nullptr;
    // FreeType's BGRA is premultiplied, byte for byte pixman's a8r8g8b8 on a
    // little-endian machine.
    pixman_image_t *image =
        pixman_image_create_bits(colour ? PIXMAN_a8r8g8b8 : PIXMAN_a8, width, height, nullptr, 0);
    if (image == nullptr)
        return nullptr;
    unsigned char *to = reinterpret_cast<unsigned char *>(pixman_image_get_data(image));
    const int stride = pixman_image_get_stride(image);
    // Source and target rows have lengths of their own, pitch and stride. A monochrome row packs
    // eight pixels to a byte, leftmost in the highest bit, and is widened to 0 or 255: pixel 10 is
    // bit 0x20 of byte 1.
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = bitmap.buffer + long(y) * bitmap.pitch;
        unsigned char *out = to + long(y) * stride;
        if (colour)
            std::memcpy(out, row, std::size_t(width) * 4);
        else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            std::memcpy(out, row, std::size_t(width));
        else
            for (int x = 0; x < width; ++x)
                out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
    }
    return image;
}

} // namespace

bool OpenWlFonts(WlFonts &fonts, double dpi)
{
    // Set before anything can fail, so that CloseWlFonts can tell what was opened after a false
    // return as well.
    fonts.sorted = nullptr;
    fonts.request = nullptr;
    if (FT_Init_FreeType(&fonts.library) != 0) {
        fonts.library = nullptr;
        return false;
    }
    fonts.request = FcPatternCreate();
    if (fonts.request == nullptr)
        return false;
    FcPatternAddString(fonts.request, FC_FAMILY, reinterpret_cast<const FcChar8 *>("sans-serif"));
    FcPatternAddDouble(fonts.request, FC_SIZE, BoxPointSize);
    FcPatternAddDouble(fonts.request, FC_DPI, dpi);
    // The user's rules first, then the defaults for what they left open; FcFontMatch expects both
    // to have run.
    FcConfigSubstitute(nullptr, fonts.request, FcMatchPattern);
    FcDefaultSubstitute(fonts.request);
    // At 96 dpi this is 13.33 pixels; a pixel size in the substituted request replaces it.
    double pixelSize = BoxPointSize * dpi / 72;
    FcPatternGetDouble(fonts.request, FC_PIXEL_SIZE, 0, &pixelSize);
    fonts.pixelSize = pixelSize;
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, fonts.request, &result);
    if (match == nullptr)
        return false;
    WlFont primary = {};
    const bool opened = OpenFace(fonts, match, primary);
    FcPatternDestroy(match);
    if (!opened)
        return false;
    fonts.fonts.push_back(primary);
    const FT_Size_Metrics &metrics = primary.face->size->metrics;
    // Both round up so that no part of a pixel is lost. FreeType's descender is negative below the
    // baseline, hence the sign: -200 becomes 3.125 and then 4.
    fonts.ascent = int(std::ceil(double(metrics.ascender) * primary.ratio / 64));
    fonts.descent = int(std::ceil(double(-metrics.descender) * primary.ratio / 64));
    return true;
}

bool WlCharExists(const WlFonts &fonts, int font, char32_t ch)
{
    return FT_Get_Char_Index(fonts.fonts[std::size_t(font)].face, ch) != 0;
}

long WlGlyphAdvance26(WlFonts &fonts, int font, unsigned index)
{
    const WlFont &f = fonts.fonts[std::size_t(font)];
    if (FT_Load_Glyph(f.face, index, f.loadFlags | (f.colour ? FT_LOAD_COLOR : 0)) != 0)
        return 0;
    // Scaled for fixed-size faces: 8704 at a ratio of 0.125 gives 1088, which is 17 pixels. The
    // result stays in 1/64 pixel so that the caller chooses where to round.
    return std::lround(double(f.face->glyph->advance.x) * f.ratio);
}

WlGlyph WlGlyphFor(WlFonts &fonts, char32_t ch)
{
    // Misses are cached as well: a character that no font has is stored with font 0 and not
    // searched for again.
    const auto known = fonts.glyphs.find(ch);
    if (known != fonts.glyphs.end())
        return known->second;
    int font = 0;
    // An emoji comes from a colour font when there is one, even where the
    // primary font has a plain glyph for it.
    const int colour = PrefersColourGlyph(ch) ? FindFallback(fonts, &ch, 1, true) : -1;
    if (colour >= 0) {
        font = colour;
    } else if (!WlCharExists(fonts, 0, ch)) {
        const int fallback = FindFallback(fonts, &ch, 1, false);
        if (fallback >= 0)
            font = fallback;
    }
    const unsigned index = FT_Get_Char_Index(fonts.fonts[std::size_t(font)].face, ch);
    const WlGlyph glyph = {font, Pixels(WlGlyphAdvance26(fonts, font, index))};
    fonts.glyphs.emplace(ch, glyph);
    return glyph;
}

int WlFontFor(WlFonts &fonts, char32_t ch, bool emoji)
{
    const int font = WlGlyphFor(fonts, ch).font;
    // Pictographs come from the colour font already: only a digit of a
    // keycap and the like look further.
    if (!emoji || fonts.fonts[std::size_t(font)].colour)
        return font;
    const int colour = FindFallback(fonts, &ch, 1, true);
    return colour >= 0 ? colour : font;
}

int WlFontForAll(WlFonts &fonts, const char32_t *cluster, std::size_t length, bool emoji)
{
    // Only the sorted list is searched, without asking fonts[0] first. An emoji cluster with no
    // colour font falls back to a plain one, and -1 is left to the caller.
    const int colour = emoji ? FindFallback(fonts, cluster, length, true) : -1;
    return colour >= 0 ? colour : FindFallback(fonts, cluster, length, false);
}

const WlGlyphImage &WlRenderGlyph(WlFonts &fonts, int font, unsigned index)
{
    // Font in the upper half, glyph in the lower: font 2 with glyph 5 is 0x200000005.
    const uint64_t key = (uint64_t(unsigned(font)) << 32) | index;
    const auto known = fonts.images.find(key);
    if (known != fonts.images.end())
        return known->second;
    // A glyph that fails to load, or has no pixels like a space, is kept with a null image, so it
    // is not rendered again each frame.
    WlGlyphImage made = {nullptr, 0, 0};
    const WlFont &f = fonts.fonts[std::size_t(font)];
    if (FT_Load_Glyph(f.face, index, f.loadFlags | (f.colour ? FT_LOAD_COLOR : 0)) == 0 &&
        FT_Render_Glyph(f.face->glyph,
                        f.loadFlags == FT_LOAD_TARGET_MONO ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
        // The bitmap lives in the face's single glyph slot, which the next load overwrites, so it
        // is copied now.
        made.image = ImageOf(f.face->glyph->bitmap);
        made.left = f.face->glyph->bitmap_left;
        made.top = f.face->glyph->bitmap_top;
    }
    // An unordered_map keeps its elements in place as it grows, so the reference holds until
    // CloseWlFonts.
    return fonts.images.emplace(key, made).first->second;
}

void CloseWlFonts(WlFonts &fonts)
{
    for (auto &known : fonts.images)
        if (known.second.image)
            pixman_image_unref(known.second.image);
    fonts.images.clear();
    fonts.glyphs.clear();
    // Faces go before the library, which would otherwise free them itself and leave these pointers
    // dangling.
    for (WlFont &font : fonts.fonts)
        FT_Done_Face(font.face);
    fonts.fonts.clear();
    if (fonts.sorted)
        FcFontSetDestroy(fonts.sorted);
    if (fonts.request)
        FcPatternDestroy(fonts.request);
    if (fonts.library)
        FT_Done_FreeType(fonts.library);
    // With these null a second call finds nothing to release.
    fonts.sorted = nullptr;
    fonts.request = nullptr;
    fonts.library = nullptr;
}
