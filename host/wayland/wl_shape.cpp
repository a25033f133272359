#include "wl_shape.h"

#include <algorithm>
#include <cmath>

#include FT_TRUETYPE_TABLES_H

#include "dialog_libraries.h"
#include "grapheme_clusters.h"
#include "text_runs.h"
#include "wl_draw.h"

namespace {

// As the X box's: a word longer than this is shaped in pieces of about this
// many characters, cut between grapheme clusters.
const std::size_t MaxShapedWord = 64;

bool EndsShapedWord(char32_t ch)
{
    return IsBreakBlank(ch) || ch == U'\n';
}

hb_font_t *ShaperFor(WlShaper &shaper, int font)
{
    if (shaper.shapers.size() < shaper.fonts->fonts.size())
        shaper.shapers.resize(shaper.fonts->fonts.size(), nullptr);
    hb_font_t *&made = shaper.shapers[std::size_t(font)];
    if (made == nullptr)
        made = lib::hb_ft_font_create_referenced(shaper.fonts->fonts[std::size_t(font)].face);
    return made;
}

// Whether fonts[font] is of fixed bitmaps, which HarfBuzz measures at the
// size they were drawn at.
bool IsBitmapFont(WlShaper &shaper, int font)
{
    return !FT_IS_SCALABLE(shaper.fonts->fonts[std::size_t(font)].face);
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

// Which font draws each of text[0, length): one for each grapheme cluster,
// so that a mark, a selector, a skin tone or a ZWJ sequence is shaped with
// what it belongs to.
std::vector<int> FontsOf(WlFonts &fonts, const char32_t *text, std::size_t length)
{
    std::vector<int> out(length);
    ClusterFonts(text, length, out.data(), FontForOf, FontHasOf, FontForAllOf, &fonts);
    return out;
}

bool Shape(WlShaper &shaper, const char32_t *text, std::size_t length, const TextRun &run)
{
    hb_font_t *font = ShaperFor(shaper, run.font);
    if (font == nullptr)
        return false;
    hb_buffer_t *buffer = shaper.buffer;
    lib::hb_buffer_clear_contents(buffer);
    lib::hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    static_assert(sizeof(uint32_t) == sizeof(char32_t), "code points pass as they are");
    lib::hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t *>(text), int(length), unsigned(run.begin),
                             int(run.end - run.begin));
    lib::hb_buffer_set_direction(buffer, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    lib::hb_buffer_set_script(buffer, run.script);
    lib::hb_buffer_guess_segment_properties(buffer);
    lib::hb_shape(font, buffer, nullptr, 0);
    return true;
}

hb_position_t Advance26(WlShaper &shaper, int font, bool bitmap, hb_codepoint_t glyph, hb_position_t shaped)
{
    if (!bitmap)
        return shaped;
    return hb_position_t(WlGlyphAdvance26(*shaper.fonts, font, glyph));
}

int Pixels(long value26)
{
    return int(std::lround(double(value26) / 64));
}

void MeasureWord(WlShaper &shaper, const std::u32string &text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && end - at < MaxShapedWord && !EndsShapedWord(text[end]))
        end = ClusterEnd(text.data(), text.size(), end);
    const char32_t *word = text.data() + at;
    const std::size_t length = end - at;
    const std::vector<int> fonts = FontsOf(*shaper.fonts, word, length);
    std::vector<long> advances(length, 0);
    bool shaped = true;
    const BidiParagraph bidi = ResolveParagraph(word, length);
    for (const TextRun &run : VisualRuns(bidi, word, 0, length, fonts.data())) {
        if (!Shape(shaper, word, length, run)) {
            shaped = false;
            break;
        }
        const bool bitmap = IsBitmapFont(shaper, run.font);
        unsigned count = 0;
        const hb_glyph_info_t *infos = lib::hb_buffer_get_glyph_infos(shaper.buffer, &count);
        const hb_glyph_position_t *positions = lib::hb_buffer_get_glyph_positions(shaper.buffer, nullptr);
        for (unsigned g = 0; g < count; ++g)
            advances[infos[g].cluster] += Advance26(shaper, run.font, bitmap, infos[g].codepoint, positions[g].x_advance);
    }
    long pen = 0;
    for (std::size_t i = 0; i < length; ++i) {
        int width;
        if (shaped) {
            width = Pixels(pen + advances[i]) - Pixels(pen);
            pen += advances[i];
        } else {
            width = WlGlyphFor(*shaper.fonts, word[i]).advance;
        }
        shaper.advances[at + i] = width;
    }
}

struct PlacedGlyph {
    unsigned index;
    int font;
    int x, y; // from the piece's start on the baseline
};

struct ShapedPiece {
    std::vector<PlacedGlyph> glyphs;
    int width;
};

struct ShownParagraph {
    std::u32string text;
    std::vector<std::size_t> lineAt;
    BidiParagraph bidi;
    std::vector<int> fonts;
};

ShownParagraph ShowParagraph(WlShaper &shaper, const std::u32string &text, const TextLayout &layout,
                             std::size_t first)
{
    ShownParagraph paragraph;
    for (std::size_t k = first; k < layout.lines.size(); ++k) {
        const TextLine &line = layout.lines[k];
        if (k > first && (line.begin == 0 || text[line.begin - 1] == U'\n'))
            break;
        if (k > first)
            paragraph.text += U' ';
        paragraph.lineAt.push_back(paragraph.text.size());
        paragraph.text.append(text, line.begin, line.end - line.begin);
    }
    paragraph.bidi = ResolveParagraph(paragraph.text.data(), paragraph.text.size());
    paragraph.fonts = FontsOf(*shaper.fonts, paragraph.text.data(), paragraph.text.size());
    return paragraph;
}

ShapedPiece ShapePiece(WlShaper &shaper, const ShownParagraph &paragraph, std::size_t begin, std::size_t end)
{
    ShapedPiece piece = {{}, 0};
    long pen = 0;
    const char32_t *context = paragraph.text.data() + begin;
    for (TextRun run : VisualRuns(paragraph.bidi, paragraph.text.data(), begin, end, paragraph.fonts.data())) {
        run.begin -= begin;
        run.end -= begin;
        if (!Shape(shaper, context, end - begin, run))
            continue;
        const bool bitmap = IsBitmapFont(shaper, run.font);
        unsigned count = 0;
        const hb_glyph_info_t *infos = lib::hb_buffer_get_glyph_infos(shaper.buffer, &count);
        const hb_glyph_position_t *positions = lib::hb_buffer_get_glyph_positions(shaper.buffer, nullptr);
        for (unsigned g = 0; g < count; ++g) {
            const hb_glyph_position_t &p = positions[g];
            const long x = pen + (bitmap ? 0 : p.x_offset);
            const long y = bitmap ? 0 : -p.y_offset;
            piece.glyphs.push_back({infos[g].codepoint, run.font, Pixels(x), Pixels(y)});
            pen += Advance26(shaper, run.font, bitmap, infos[g].codepoint, p.x_advance);
        }
    }
    piece.width = Pixels(pen);
    return piece;
}

void DrawLine(WlShaper &shaper, pixman_image_t *canvas, LookColour ink, int left, int right, int y,
              const std::u32string &text, const TextLine &line, const ShownParagraph &paragraph, std::size_t at)
{
    const bool rtl = paragraph.bidi.rtl;
    std::size_t pieceBegin = line.begin;
    int pieceX = 0;
    int x = 0;
    for (std::size_t i = line.begin; i <= line.end; ++i) {
        if (i < line.end && text[i] != U'\t') {
            x += WlMeasureShaped(text, i, x, &shaper);
            continue;
        }
        if (i > pieceBegin) {
            const ShapedPiece piece =
                ShapePiece(shaper, paragraph, at + (pieceBegin - line.begin), at + (i - line.begin));
            const int from = rtl ? right - pieceX - piece.width : left + pieceX;
            for (const PlacedGlyph &glyph : piece.glyphs)
                WlDrawGlyph(canvas, *shaper.fonts, glyph.font, glyph.index, from + glyph.x, y + glyph.y, ink);
        }
        if (i < line.end)
            x += WlMeasureShaped(text, i, x, &shaper);
        pieceBegin = i + 1;
        pieceX = x;
    }
}

// As the X box's (x11_shape.cpp): the OS/2 table's average width, else the
// mean of the Latin letters'.
int AverageCharWidth(WlFonts &fonts)
{
    FT_Face face = fonts.fonts[0].face;
    int width = 0;
    const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->xAvgCharWidth > 0 && face->size)
        width = Pixels(FT_MulFix(os2->xAvgCharWidth, face->size->metrics.x_scale));
    if (width > 0)
        return width;
    int sum = 0;
    for (char32_t ch = U'a'; ch <= U'z'; ++ch)
        sum += WlGlyphFor(fonts, ch).advance + WlGlyphFor(fonts, ch - U'a' + U'A').advance;
    return (sum + 26) / 52;
}

} // namespace

bool OpenWlShaper(WlShaper &shaper, WlFonts &fonts)
{
    shaper.fonts = &fonts;
    shaper.text = nullptr;
    shaper.buffer = lib::hb_buffer_create();
    if (!lib::hb_buffer_allocation_successful(shaper.buffer))
        return false;
    shaper.tabStop = 8 * std::max(1, AverageCharWidth(fonts));
    return true;
}

int WlMeasureShaped(const std::u32string &text, std::size_t at, int x, void *context)
{
    WlShaper &shaper = *static_cast<WlShaper *>(context);
    const char32_t ch = text[at];
    if (ch == U'\t')
        return TabAdvance(x, shaper.tabStop);
    if (EndsShapedWord(ch))
        return WlGlyphFor(*shaper.fonts, ch).advance;
    if (shaper.text != &text || shaper.advances.size() != text.size()) {
        shaper.text = &text;
        shaper.advances.assign(text.size(), -1);
    }
    if (shaper.advances[at] < 0)
        MeasureWord(shaper, text, at);
    return shaper.advances[at];
}

void WlDrawShapedText(WlShaper &shaper, pixman_image_t *canvas, LookColour ink, int left, int right, int top,
                      int lineHeight, const std::u32string &text, const TextLayout &layout)
{
    int y = top + shaper.fonts->ascent;
    bool rtl = false;
    std::size_t k = 0;
    while (k < layout.lines.size()) {
        const ShownParagraph paragraph = ShowParagraph(shaper, text, layout, k);
        rtl = paragraph.bidi.rtl;
        for (std::size_t at : paragraph.lineAt) {
            DrawLine(shaper, canvas, ink, left, right, y, text, layout.lines[k], paragraph, at);
            y += lineHeight;
            ++k;
        }
    }
    if (layout.clipped) {
        const char32_t ellipsis = U'\u2026';
        const int width = layout.lines.back().width;
        const int x = rtl ? right - width - WlGlyphFor(*shaper.fonts, ellipsis).advance : left + width;
        WlDrawRuns(canvas, *shaper.fonts, ink, x, y - lineHeight, &ellipsis, 1);
    }
}

void CloseWlShaper(WlShaper &shaper)
{
    for (hb_font_t *font : shaper.shapers)
        if (font)
            lib::hb_font_destroy(font);
    shaper.shapers.clear();
    if (shaper.buffer)
        lib::hb_buffer_destroy(shaper.buffer);
    shaper.buffer = nullptr;
}
