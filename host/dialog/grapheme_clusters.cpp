#include "grapheme_clusters.h"

#include <algorithm>

#include "dialog_libraries.h"

namespace {

// The classes of UAX #29's grapheme cluster break property the rule uses.
enum BreakClass { Other, Cr, Lf, Control, Extend, Zwj, RegionalIndicator, SpacingMark, L, V, T, Lv, Lvt, Pictographic };

struct Range {
    char32_t first, last;
};

// Extended_Pictographic from Unicode's emoji-data.txt (15.0), less the
// ASCII-range and the regional indicators: the characters a ZWJ joins.
const Range pictographic[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},   {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},   {0x231A, 0x231B},   {0x2328, 0x2328},
    {0x2388, 0x2388},   {0x23CF, 0x23CF},   {0x23E9, 0x23F3},   {0x23F8, 0x23FA},   {0x24C2, 0x24C2},
    {0x25AA, 0x25AB},   {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FE},   {0x2600, 0x2605},
    {0x2607, 0x2612},   {0x2614, 0x2685},   {0x2690, 0x2705},   {0x2708, 0x2712},   {0x2714, 0x2714},
    {0x2716, 0x2716},   {0x271D, 0x271D},   {0x2721, 0x2721},   {0x2728, 0x2728},   {0x2733, 0x2734},
    {0x2744, 0x2744},   {0x2747, 0x2747},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2763, 0x2767},   {0x2795, 0x2797},   {0x27A1, 0x27A1},   {0x27B0, 0x27B0},
    {0x27BF, 0x27BF},   {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},   {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},   {0x3299, 0x3299},
    {0x1F000, 0x1F0FF}, {0x1F10D, 0x1F10F}, {0x1F12F, 0x1F12F}, {0x1F16C, 0x1F171}, {0x1F17E, 0x1F17F},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F1AD, 0x1F1E5}, {0x1F201, 0x1F20F}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F23A}, {0x1F23C, 0x1F23F}, {0x1F249, 0x1F3FA}, {0x1F400, 0x1F53D},
    {0x1F546, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F774, 0x1F77F}, {0x1F7D5, 0x1F7FF}, {0x1F80C, 0x1F80F},
    {0x1F848, 0x1F84F}, {0x1F85A, 0x1F85F}, {0x1F888, 0x1F88F}, {0x1F8AE, 0x1F8FF}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1FAFF}, {0x1FC00, 0x1FFFD},
};

// The spacing marks by their category that UAX #29 leaves out of its
// SpacingMark (vowel signs of Myanmar, Tai Tham, Tai Viet and Ahom): nothing
// holds them to the letter before.
const Range notSpacingMarks[] = {
    {0x102B, 0x102C}, {0x1038, 0x1038}, {0x1062, 0x1064}, {0x1067, 0x106D}, {0x1083, 0x1083},
    {0x1087, 0x108C}, {0x108F, 0x108F}, {0x109A, 0x109C}, {0x1A61, 0x1A61}, {0x1A63, 0x1A64},
    {0xAA7B, 0xAA7B}, {0xAA7D, 0xAA7D}, {0x11720, 0x11721},
};

// Prepended_Concatenation_Mark from Unicode's PropList.txt (15.0).
const Range concatenationMarks[] = {
    {0x0600, 0x0605}, {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x0890, 0x0891},
    {0x08E2, 0x08E2}, {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
};

// The unassigned code points of Default_Ignorable_Code_Point
// (DerivedCoreProperties.txt, 15.0).
const Range ignorableUnassigned[] = {
    {0x2065, 0x2065}, {0xFFF0, 0xFFF8}, {0xE0000, 0xE0000}, {0xE0002, 0xE001F}, {0xE0080, 0xE00FF}, {0xE01F0, 0xE0FFF},
};

// Whether ch is in one of ranges, which are sorted and apart.
template <std::size_t N> bool IsIn(const Range (&ranges)[N], char32_t ch)
{
    const Range *at = std::lower_bound(ranges, ranges + N, ch, [](const Range &r, char32_t c) { return r.last < c; });
    return at != ranges + N && at->first <= ch;
}

bool IsPictographic(char32_t ch)
{
    if (ch < 0x203C)
        return ch == 0xA9 || ch == 0xAE;
    return IsIn(pictographic, ch);
}

bool IsSkinTone(char32_t ch)
{
    return ch >= 0x1F3FB && ch <= 0x1F3FF;
}

bool IsTag(char32_t ch)
{
    return ch >= 0xE0020 && ch <= 0xE007F;
}

BreakClass ClassOf(char32_t ch)
{
    if (ch == U'\r')
        return Cr;
    if (ch == U'\n')
        return Lf;
    if (ch == U'\u200D')
        return Zwj;
    if (ch == U'\u200C' || IsSkinTone(ch) || IsTag(ch) || ch == U'\uFF9E' || ch == U'\uFF9F')
        return Extend;
    if (ch >= 0x1F1E6 && ch <= 0x1F1FF)
        return RegionalIndicator;
    // Hangul: the conjoining jamo, and the syllables, of which every 28th
    // has no final consonant.
    if ((ch >= 0x1100 && ch <= 0x115F) || (ch >= 0xA960 && ch <= 0xA97C))
        return L;
    if ((ch >= 0x1160 && ch <= 0x11A7) || (ch >= 0xD7B0 && ch <= 0xD7C6))
        return V;
    if ((ch >= 0x11A8 && ch <= 0x11FF) || (ch >= 0xD7CB && ch <= 0xD7FB))
        return T;
    if (ch >= 0xAC00 && ch <= 0xD7A3)
        return (ch - 0xAC00) % 28 == 0 ? Lv : Lvt;
    if (IsPictographic(ch))
        return Pictographic;
    // Thai and Lao AM are letters by their category, spacing marks by UAX #29.
    if (ch == 0x0E33 || ch == 0x0EB3)
        return SpacingMark;
    switch (lib::hb_unicode_general_category(lib::hb_unicode_funcs_get_default(), ch)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return Extend;
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        return IsIn(notSpacingMarks, ch) ? Other : SpacingMark;
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        // The prepended concatenation marks (the Arabic number sign and its
        // kin) are Prepend, which the rule takes as Other.
        return IsIn(concatenationMarks, ch) ? Other : Control;
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
        return Control;
    case HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED:
        // Code points kept for default-ignorable characters count as
        // controls before they are assigned.
        return IsIn(ignorableUnassigned, ch) ? Control : Other;
    default:
        return Other;
    }
}

// Whether ch is of none of the classes that join (Other or a control), by
// its range alone: Latin, Greek, Cyrillic and Armenian without their marks.
// Nothing joins such a character to the one before it, and most text asks
// for no more.
bool StandsAlone(char32_t ch)
{
    return (ch >= 0x20 && ch < 0x300 && ch != 0xA9 && ch != 0xAE) || (ch >= 0x370 && ch < 0x483) ||
           (ch >= 0x48A && ch < 0x591);
}

// Rules GB3 to GB9a and GB12/13 (the regional indicators by their count so
// far); GB11, which looks further back, is the caller's.
bool Joins(BreakClass before, BreakClass after, std::size_t indicators)
{
    if (before == Cr)
        return after == Lf;
    if (before == Lf || before == Control || after == Cr || after == Lf || after == Control)
        return false;
    if (after == Extend || after == Zwj || after == SpacingMark)
        return true;
    switch (before) {
    case L:
        return after == L || after == V || after == Lv || after == Lvt;
    case Lv:
    case V:
        return after == V || after == T;
    case Lvt:
    case T:
        return after == T;
    case RegionalIndicator:
        return after == RegionalIndicator && indicators % 2 == 1;
    default:
        return false;
    }
}

} // namespace

std::size_t ClusterEnd(const char32_t *text, std::size_t length, std::size_t at)
{
    if (at >= length)
        return length;
    BreakClass before = ClassOf(text[at]);
    // For GB11: a pictograph and extenders so far, and a ZWJ just after them.
    bool pictograph = before == Pictographic;
    bool joinedPictograph = false;
    std::size_t indicators = before == RegionalIndicator ? 1 : 0;
    std::size_t i = at + 1;
    for (; i < length && i - at < MaxClusterLength; ++i) {
        if (StandsAlone(text[i]))
            break;
        const BreakClass after = ClassOf(text[i]);
        if (!Joins(before, after, indicators) && !(joinedPictograph && after == Pictographic))
            break;
        joinedPictograph = after == Zwj && pictograph;
        pictograph = after == Pictographic || (pictograph && after == Extend);
        indicators = after == RegionalIndicator ? indicators + 1 : 0;
        before = after;
    }
    return i;
}

bool IsInvisibleMember(char32_t ch)
{
    return ch == U'\u200C' || ch == U'\u200D' || (ch >= 0xFE00 && ch <= 0xFE0F) || IsTag(ch) ||
           (ch >= 0xE0100 && ch <= 0xE01EF);
}

bool WantsEmoji(const char32_t *cluster, std::size_t length)
{
    for (std::size_t i = 1; i < length; ++i) {
        if (cluster[i] == U'\uFE0F' || cluster[i] == U'\u20E3' || IsSkinTone(cluster[i]))
            return true;
    }
    return false;
}

void ClusterFonts(const char32_t *text, std::size_t length, int *fonts, AskFontFor fontFor, AskFontHas has,
                  AskFontForAll forAll, void *context)
{
    std::size_t begin = 0;
    while (begin < length) {
        const std::size_t end = ClusterEnd(text, length, begin);
        const bool emoji = WantsEmoji(text + begin, end - begin);
        const int first = fontFor(text[begin], emoji, context);
        bool whole = true;
        for (std::size_t i = begin + 1; i < end && whole; ++i)
            whole = IsInvisibleMember(text[i]) || has(first, text[i], context);
        int font = first;
        if (!whole) {
            font = forAll(text + begin, end - begin, emoji, context);
            whole = font >= 0;
        }
        if (whole) {
            std::fill(fonts + begin, fonts + end, font);
        } else {
            // Drawn in pieces, each where it can be: the invisible members
            // with what they follow.
            fonts[begin] = first;
            for (std::size_t i = begin + 1; i < end; ++i) {
                if (IsInvisibleMember(text[i]) || has(first, text[i], context))
                    fonts[i] = IsInvisibleMember(text[i]) ? fonts[i - 1] : first;
                else
                    fonts[i] = fontFor(text[i], false, context);
            }
        }
        begin = end;
    }
}
