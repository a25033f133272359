#include "box_shaping.h"

#include <algorithm>
#include <cmath>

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

// Whether a font is of fixed bitmaps (colour emoji): HarfBuzz measures those
// at the size they were drawn at, and only the box scales them to its size.
bool IsBitmapFont(TextShaper &shaper, int font)
{
    hb_font_t *made = ShaperFor(shaper, font);
    FT_Face face = made ? lib::hb_ft_font_get_face(made) : nullptr;
    return face != nullptr && !FT_IS_SCALABLE(face);
}

// Which font draws each of text[0, length): one for each grapheme cluster,
// so that a mark, a selector, a skin tone or a ZWJ sequence is shaped with
// what it belongs to.
std::vector<int> FontsOf(const ShapingFonts &fonts, const char32_t *text, std::size_t length)
{
    std::vector<int> out(length);
    ClusterFonts(text, length, out.data(), fonts.fontFor, fonts.fontHas, fonts.fontForAll, fonts.fonts);
    return out;
}

// Shapes text[begin, end) of text[0, length) (the rest is context) in one
// font and direction into shaper.buffer. False when there is no such font.
bool Shape(TextShaper &shaper, const char32_t *text, std::size_t length, const TextRun &run)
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
hb_position_t Advance26(TextShaper &shaper, int font, bool bitmap, hb_codepoint_t glyph, hb_position_t shaped)
{
    if (!bitmap)
        return shaped;
    return hb_position_t(shaper.fonts.bitmapAdvance26(shaper.fonts.fonts, font, glyph));
}

int Pixels(long value26)
{
    return int(std::lround(double(value26) / 64));
}

// Shapes the word that starts at text[at] and gives each of its characters
// its share of the width: a cluster's advance to its first character.
void MeasureWord(TextShaper &shaper, const std::u32string &text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && end - at < MaxShapedWord && !EndsShapedWord(text[end]))
        end = ClusterEnd(text.data(), text.size(), end);
    const char32_t *word = text.data() + at;
    const std::size_t length = end - at;
    const std::vector<int> fonts = FontsOf(shaper.fonts, word, length);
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
            width = shaper.fonts.charAdvance(shaper.fonts.fonts, word[i]);
        }
        shaper.advances[at + i] = width;
    }
}

// The glyphs of one piece of a line (no tabs in it), from x = 0, and how
// wide they are.
struct ShapedPiece {
    std::vector<PlacedGlyph> glyphs;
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

ShownParagraph ShowParagraph(TextShaper &shaper, const std::u32string &text, const TextLayout &layout,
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
    paragraph.fonts = FontsOf(shaper.fonts, paragraph.text.data(), paragraph.text.size());
    return paragraph;
}

// Shapes paragraph.text[begin, end), one piece of a line, in the order it is
// shown.
ShapedPiece ShapePiece(TextShaper &shaper, const ShownParagraph &paragraph, std::size_t begin, std::size_t end)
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

// Hands a shaped piece to the box from x on the baseline y, a run of one
// font at a time.
void DrawPiece(const ShapingDraw &draw, int x, int y, const ShapedPiece &piece)
{
    std::size_t i = 0;
    while (i < piece.glyphs.size()) {
        std::size_t end = i;
        while (end < piece.glyphs.size() && piece.glyphs[end].font == piece.glyphs[i].font)
            ++end;
        draw.glyphs(draw.target, x, y, piece.glyphs.data() + i, end - i);
        i = end;
    }
}

// Draws one line of the box's text, text[line.begin, line.end), which is
// paragraph.text from at: each piece between tabs from its stop.
void DrawLine(TextShaper &shaper, const ShapingDraw &draw, int left, int right, int y, const std::u32string &text,
              const TextLine &line, const ShownParagraph &paragraph, std::size_t at)
{
    const bool rtl = paragraph.bidi.rtl;
    std::size_t pieceBegin = line.begin;
    int pieceX = 0;
    int x = 0;
    for (std::size_t i = line.begin; i <= line.end; ++i) {
        if (i < line.end && text[i] != U'\t') {
            x += MeasureShapedText(text, i, x, &shaper);
            continue;
        }
        if (i > pieceBegin) {
            const ShapedPiece piece =
                ShapePiece(shaper, paragraph, at + (pieceBegin - line.begin), at + (i - line.begin));
            DrawPiece(draw, rtl ? right - pieceX - piece.width : left + pieceX, y, piece);
        }
        if (i < line.end)
            x += MeasureShapedText(text, i, x, &shaper);
        pieceBegin = i + 1;
        pieceX = x;
    }
}

} // namespace

bool OpenTextShaper(TextShaper &shaper, const ShapingFonts &fonts, FT_Face primary)
{
    shaper.fonts = fonts;
    shaper.text = nullptr;
    shaper.buffer = lib::hb_buffer_create();
    if (!lib::hb_buffer_allocation_successful(shaper.buffer))
        return false;
    shaper.tabStop = 8 * std::max(1, AverageCharWidth(fonts, primary));
    return true;
}

int AverageCharWidth(const ShapingFonts &fonts, FT_Face primary)
{
    int width = 0;
    if (primary) {
        const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(primary, FT_SFNT_OS2));
        if (os2 && os2->xAvgCharWidth > 0 && primary->size)
            width = Pixels(FT_MulFix(os2->xAvgCharWidth, primary->size->metrics.x_scale));
    }
    if (width > 0)
        return width;
    int sum = 0;
    for (char32_t ch = U'a'; ch <= U'z'; ++ch)
        sum += fonts.charAdvance(fonts.fonts, ch) + fonts.charAdvance(fonts.fonts, ch - U'a' + U'A');
    return (sum + 26) / 52;
}

hb_font_t *ShaperFor(TextShaper &shaper, int font)
{
    if (shaper.shapers.size() <= std::size_t(font))
        shaper.shapers.resize(std::size_t(font) + 1, nullptr);
    hb_font_t *&made = shaper.shapers[std::size_t(font)];
    if (made == nullptr) {
        FT_Face face = shaper.fonts.face(shaper.fonts.fonts, font);
        if (face == nullptr)
            return nullptr;
        made = lib::hb_ft_font_create_referenced(face);
    }
    return made;
}

int MeasureShapedText(const std::u32string &text, std::size_t at, int x, void *context)
{
    TextShaper &shaper = *static_cast<TextShaper *>(context);
    const char32_t ch = text[at];
    if (ch == U'\t')
        return TabAdvance(x, shaper.tabStop);
    if (EndsShapedWord(ch))
        return shaper.fonts.charAdvance(shaper.fonts.fonts, ch);
    if (shaper.text != &text || shaper.advances.size() != text.size()) {
        shaper.text = &text;
        shaper.advances.assign(text.size(), -1);
    }
    if (shaper.advances[at] < 0)
        MeasureWord(shaper, text, at);
    return shaper.advances[at];
}

void DrawShapedLines(TextShaper &shaper, const ShapingDraw &draw, int left, int right, int top, int ascent,
                    int lineHeight, const std::u32string &text, const TextLayout &layout)
{
    int y = top + ascent;
    bool rtl = false;
    std::size_t k = 0;
    while (k < layout.lines.size()) {
        const ShownParagraph paragraph = ShowParagraph(shaper, text, layout, k);
        rtl = paragraph.bidi.rtl;
        for (std::size_t at : paragraph.lineAt) {
            DrawLine(shaper, draw, left, right, y, text, layout.lines[k], paragraph, at);
            y += lineHeight;
            ++k;
        }
    }
    if (layout.clipped) {
        const int width = layout.lines.back().width;
        const int x = rtl ? right - width - shaper.fonts.charAdvance(shaper.fonts.fonts, U'\u2026') : left + width;
        draw.ellipsis(draw.target, x, y - lineHeight);
    }
}

TextLayout LayoutShapedLabel(TextShaper &shaper, const BoxLabel &label)
{
    if (!RightToLeftLabel(label))
        return TextLayout();
    const TextLimits oneLine = {1 << 20, 1, 0};
    return LayoutText(label.text, oneLine, MeasureShapedText, &shaper);
}

void CloseTextShaper(TextShaper &shaper)
{
    for (hb_font_t *font : shaper.shapers)
        if (font)
            lib::hb_font_destroy(font);
    shaper.shapers.clear();
    if (shaper.buffer)
        lib::hb_buffer_destroy(shaper.buffer);
    shaper.buffer = nullptr;
}
