/*
 * Finds a substitute font in a list that fontconfig has put in order; the search takes a starting
 * index, so it can go on past an earlier result.
 */
#include "font_fallback.h"

#include "grapheme_clusters.h"

FcFontSet *SortFallbacks(FcPattern *request)
{
    FcResult result;
    // FcTrue leaves out fonts that add no characters to those before them.
    FcFontSet *sorted = FcFontSort(nullptr, request, FcTrue, nullptr, &result);
    return sorted ? sorted : FcFontSetCreate();
}

int NextFallback(const FcFontSet *sorted, std::size_t from, const char32_t *chars, std::size_t count,
                 bool colourOnly, bool colourDrawn)
{
    for (std::size_t i = from; i < std::size_t(sorted->nfont); ++i) {
        FcCharSet *coverage = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &coverage) != FcResultMatch)
            continue;
        bool all = true;
        // Invisible members need no glyph, so they rule no font out.
        for (std::size_t k = 0; k < count && all; ++k)
            all = IsInvisibleMember(chars[k]) || FcCharSetHasChar(coverage, chars[k]);
        if (!all)
            continue;
        FcBool isColour = FcFalse;
        const bool colour = FcPatternGetBool(sorted->fonts[i], FC_COLOR, 0, &isColour) == FcResultMatch && isColour;
        // colourOnly decides first; colourDrawn counts only without it.
        if (colourOnly ? !colour : colour && !colourDrawn)
            continue;
        return int(i);
    }
    return -1;
}
