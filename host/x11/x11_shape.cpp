#include "x11_shape.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include "dialog_libraries.h"

#include "grapheme_clusters.h"
#include "text_runs.h"

namespace {

// A word longer than this is shaped in pieces of about this many characters,
// cut between grapheme clusters: a ligature or a join across the cut is
// lost, and a word of any length costs no more than its pieces the box
// shows.
const std::size_t MaxShapedWord = 64;

// Where a word measured in one piece ends: where a line may break, or a
// line end.
bool EndsShapedWord(char32_t ch)
{
    return IsBreakBlank(ch) || ch == U'\n';
}

// The HarfBuzz font on the FreeType face of fonts[font], or null. The face
// stays locked until CloseShaper: Xft may close an unlocked face, and
// HarfBuzz keeps using the size it was made with.
hb_font_t *ShaperFor(BoxShaper &shaper, int font)
{
    if (shaper.shapers.size() < shaper.fonts->fonts.size())
        shaper.shapers.resize(shaper.fonts->fonts.size(), nullptr);
    hb_font_t *&made = shaper.shapers[std::size_t(font)];
    if (made == nullptr) {
        FT_Face face = XftLockFace(shaper.fonts->fonts[std::size_t(font)]);
        if (face == nullptr)
            return nullptr;
        made = lib::hb_ft_font_create_referenced(face);
    }
    return made;
}

// Whether fonts[font] is a font of fixed bitmaps (colour emoji): HarfBuzz
// measures those at the size they were drawn at, and only Xft scales them to
// the box's.
bool IsBitmapFont(BoxShaper &shaper, int font)
{
    FT_Face face = lib::hb_ft_font_get_face(ShaperFor(shaper, font));
    return face != nullptr && !FT_IS_SCALABLE(face);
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

// Which font draws each of text[0, length): one for each grapheme cluster,
// so that a mark, a selector, a skin tone or a ZWJ sequence is shaped with
// what it belongs to.
std::vector<int> FontsOf(BoxFonts &fonts, const char32_t *text, std::size_t length)
{
    std::vector<int> out(length);
    ClusterFonts(text, length, out.data(), FontForOf, FontHasOf, FontForAllOf, &fonts);
    return out;
}

// Shapes text[begin, end) of text[0, length) (the rest is context) in one
// font and direction into shaper.buffer. False when there is no such font.
bool Shape(BoxShaper &shaper, const char32_t *text, std::size_t length, const TextRun &run)
{
    hb_font_t *font = ShaperFor(shaper, run.font);
    if (font == nullptr)
        return false;
    hb_buffer_t *buffer = shaper.buffer;
    lib::hb_buffer_clear_contents(buffer);
    // Each character its own cluster where the font allows, so that a
    // cluster's advance can go to its first character.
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

// The advance of a shaped glyph in 1/64 pixel.
hb_position_t Advance26(BoxShaper &shaper, int font, bool bitmap, hb_codepoint_t glyph, hb_position_t shaped)
{
    if (!bitmap)
        return shaped;
    const FT_UInt index = glyph;
    XGlyphInfo info;
    XftGlyphExtents(shaper.fonts->display, shaper.fonts->fonts[std::size_t(font)], &index, 1, &info);
    return hb_position_t(info.xOff) * 64;
}

int Pixels(long value26)
{
    return int(std::lround(double(value26) / 64));
}

// Shapes the word that starts at text[at] and gives each of its characters
// its share of the width: a cluster's advance to its first character.
void MeasureWord(BoxShaper &shaper, const std::u32string &text, std::size_t at)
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
            // Rounded where the pen is, so that the word's characters add up
            // to the word.
            width = Pixels(pen + advances[i]) - Pixels(pen);
            pen += advances[i];
        } else {
            width = GlyphFor(*shaper.fonts, word[i]).advance;
        }
        shaper.advances[at + i] = width;
    }
}

// The glyphs of one piece of a line (no tabs in it), from x = 0, and how
// wide they are.
struct ShapedPiece {
    std::vector<XftGlyphSpec> glyphs;
    std::vector<int> fonts; // of each glyph
    int width;
};

// One paragraph of the box's text, as much of it as is shown: its lines
// joined by a blank (what lies between them cannot be seen), resolved by
// FriBidi as a whole, with the font of each character.
struct ShownParagraph {
    std::u32string text;
    std::vector<std::size_t> lineAt; // where each of its lines starts in text
    BidiParagraph bidi;
    std::vector<int> fonts;
};

ShownParagraph ShowParagraph(BoxShaper &shaper, const std::u32string &text, const TextLayout &layout,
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

// Shapes paragraph.text[begin, end), one piece of a line, in the order it is
// shown.
ShapedPiece ShapePiece(BoxShaper &shaper, const ShownParagraph &paragraph, std::size_t begin, std::size_t end)
{
    ShapedPiece piece = {{}, {}, 0};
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
            piece.glyphs.push_back({FT_UInt(infos[g].codepoint), short(Pixels(x)), short(Pixels(y))});
            piece.fonts.push_back(run.font);
            pen += Advance26(shaper, run.font, bitmap, infos[g].codepoint, p.x_advance);
        }
    }
    piece.width = Pixels(pen);
    return piece;
}

// Draws a shaped piece from x on the baseline y: a request for each run of
// one font, none longer than the server takes.
void DrawPiece(BoxShaper &shaper, XftDraw *draw, const XftColor *color, int x, int y, ShapedPiece &piece)
{
    // A glyph that does not start where the one before ended costs a request
    // element of its own: twice a plain glyph's share.
    const std::size_t perDraw = std::max<std::size_t>(1, shaper.fonts->glyphsPerDraw / 2);
    for (XftGlyphSpec &glyph : piece.glyphs) {
        glyph.x = short(glyph.x + x);
        glyph.y = short(glyph.y + y);
    }
    std::size_t i = 0;
    while (i < piece.glyphs.size()) {
        std::size_t end = i;
        while (end < piece.glyphs.size() && end - i < perDraw && piece.fonts[end] == piece.fonts[i])
            ++end;
        XftDrawGlyphSpec(draw, color, shaper.fonts->fonts[std::size_t(piece.fonts[i])], piece.glyphs.data() + i,
                         int(end - i));
        i = end;
    }
}

// Draws one line of the box's text, text[line.begin, line.end), which is
// paragraph.text from at: each piece between tabs from its stop.
void DrawLine(BoxShaper &shaper, XftDraw *draw, const XftColor *color, int left, int right, int y,
              const std::u32string &text, const TextLine &line, const ShownParagraph &paragraph, std::size_t at)
{
    const bool rtl = paragraph.bidi.rtl;
    std::size_t pieceBegin = line.begin;
    int pieceX = 0;
    int x = 0;
    for (std::size_t i = line.begin; i <= line.end; ++i) {
        if (i < line.end && text[i] != U'\t') {
            x += MeasureShaped(text, i, x, &shaper);
            continue;
        }
        if (i > pieceBegin) {
            ShapedPiece piece = ShapePiece(shaper, paragraph, at + (pieceBegin - line.begin), at + (i - line.begin));
            DrawPiece(shaper, draw, color, rtl ? right - pieceX - piece.width : left + pieceX, y, piece);
        }
        if (i < line.end)
            x += MeasureShaped(text, i, x, &shaper);
        pieceBegin = i + 1;
        pieceX = x;
    }
}

} // namespace

bool OpenShaper(BoxShaper &shaper, BoxFonts &fonts)
{
    shaper.fonts = &fonts;
    shaper.text = nullptr;
    shaper.buffer = lib::hb_buffer_create();
    if (!lib::hb_buffer_allocation_successful(shaper.buffer))
        return false;
    shaper.tabStop = 8 * std::max(1, AverageCharWidth(fonts));
    return true;
}

int AverageCharWidth(BoxFonts &fonts)
{
    XftFont *primary = fonts.fonts[0];
    FT_Face face = XftLockFace(primary);
    int width = 0;
    if (face) {
        const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->xAvgCharWidth > 0 && face->size)
            width = Pixels(FT_MulFix(os2->xAvgCharWidth, face->size->metrics.x_scale));
        XftUnlockFace(primary);
    }
    if (width > 0)
        return width;
    int sum = 0;
    for (char32_t ch = U'a'; ch <= U'z'; ++ch)
        sum += GlyphFor(fonts, ch).advance + GlyphFor(fonts, ch - U'a' + U'A').advance;
    return (sum + 26) / 52;
}

int MeasureShaped(const std::u32string &text, std::size_t at, int x, void *context)
{
    BoxShaper &shaper = *static_cast<BoxShaper *>(context);
    const char32_t ch = text[at];
    if (ch == U'\t')
        return TabAdvance(x, shaper.tabStop);
    if (EndsShapedWord(ch))
        return GlyphFor(*shaper.fonts, ch).advance;
    if (shaper.text != &text || shaper.advances.size() != text.size()) {
        shaper.text = &text;
        shaper.advances.assign(text.size(), -1);
    }
    if (shaper.advances[at] < 0)
        MeasureWord(shaper, text, at);
    return shaper.advances[at];
}

void DrawShapedText(BoxShaper &shaper, XftDraw *draw, const XftColor *color, int left, int right, int top,
                    int lineHeight, const std::u32string &text, const TextLayout &layout)
{
    int y = top + shaper.fonts->fonts[0]->ascent;
    bool rtl = false;
    std::size_t k = 0;
    while (k < layout.lines.size()) {
        const ShownParagraph paragraph = ShowParagraph(shaper, text, layout, k);
        rtl = paragraph.bidi.rtl;
        for (std::size_t at : paragraph.lineAt) {
            DrawLine(shaper, draw, color, left, right, y, text, layout.lines[k], paragraph, at);
            y += lineHeight;
            ++k;
        }
    }
    if (layout.clipped) {
        const char32_t ellipsis = U'\u2026';
        const int width = layout.lines.back().width;
        const int x = rtl ? right - width - GlyphFor(*shaper.fonts, ellipsis).advance : left + width;
        DrawRuns(*shaper.fonts, draw, color, x, y - lineHeight, &ellipsis, 1);
    }
}

void CloseShaper(BoxShaper &shaper)
{
    for (std::size_t i = 0; i < shaper.shapers.size(); ++i) {
        if (shaper.shapers[i]) {
            lib::hb_font_destroy(shaper.shapers[i]);
            XftUnlockFace(shaper.fonts->fonts[i]);
        }
    }
    shaper.shapers.clear();
    if (shaper.buffer)
        lib::hb_buffer_destroy(shaper.buffer);
    shaper.buffer = nullptr;
}
