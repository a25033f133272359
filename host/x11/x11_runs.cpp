#include "x11_runs.h"

#include <algorithm>

#include <fribidi.h>

namespace {

static_assert(sizeof(FriBidiChar) == sizeof(char32_t), "code points pass as they are");

const FriBidiChar *AsFriBidi(const char32_t *text)
{
    return reinterpret_cast<const FriBidiChar *>(text);
}

bool HasOwnScript(hb_script_t script)
{
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// Each character's script, those of none taking the one before them (or,
// at the start, the first real one after).
std::vector<hb_script_t> Scripts(const char32_t *text, std::size_t length)
{
    hb_unicode_funcs_t *unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(length);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < length; ++i) {
        const hb_script_t own = hb_unicode_script(unicode, text[i]);
        if (HasOwnScript(own))
            last = own;
        scripts[i] = HasOwnScript(own) ? own : last;
    }
    std::size_t first = 0;
    while (first < length && !HasOwnScript(scripts[first]))
        ++first;
    for (std::size_t i = 0; i < first && first < length; ++i)
        scripts[i] = scripts[first];
    return scripts;
}

} // namespace

bool ParagraphIsRtl(const char32_t *text, std::size_t length)
{
    std::vector<FriBidiCharType> types(length);
    fribidi_get_bidi_types(AsFriBidi(text), FriBidiStrIndex(length), types.data());
    return FRIBIDI_IS_RTL(fribidi_get_par_direction(types.data(), FriBidiStrIndex(length)));
}

std::vector<TextRun> VisualRuns(const char32_t *text, std::size_t length, bool rtlParagraph, const int *fonts)
{
    std::vector<TextRun> runs;
    if (length == 0)
        return runs;
    const FriBidiStrIndex n = FriBidiStrIndex(length);
    std::vector<FriBidiCharType> types(length);
    std::vector<FriBidiBracketType> brackets(length);
    std::vector<FriBidiLevel> levels(length);
    std::vector<FriBidiStrIndex> map(length);
    fribidi_get_bidi_types(AsFriBidi(text), n, types.data());
    fribidi_get_bracket_types(AsFriBidi(text), n, types.data(), brackets.data());
    FriBidiParType direction = rtlParagraph ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    for (std::size_t i = 0; i < length; ++i)
        map[i] = FriBidiStrIndex(i);
    bool ordered = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                                       levels.data()) != 0;
    // The line's own reordering: blanks that end it go back to the
    // paragraph's level, and map says which character is shown where.
    ordered = ordered && fribidi_reorder_line(0, types.data(), n, 0, direction, levels.data(), nullptr, map.data()) != 0;
    if (!ordered) {
        // Only when out of memory: one run per font in logical order still
        // shows every character.
        std::fill(levels.begin(), levels.end(), FriBidiLevel(rtlParagraph ? 1 : 0));
        for (std::size_t i = 0; i < length; ++i)
            map[i] = FriBidiStrIndex(rtlParagraph ? length - 1 - i : i);
    }
    const std::vector<hb_script_t> scripts = Scripts(text, length);
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= length; ++i) {
        if (i < length && levels[i] == levels[begin] && scripts[i] == scripts[begin] && fonts[i] == fonts[begin])
            continue;
        runs.push_back({begin, i, (levels[begin] & 1) != 0, scripts[begin], fonts[begin]});
        begin = i;
    }
    // A run of one level is one block on the screen: where its first
    // character is shown orders it.
    std::vector<std::size_t> shownAt(length);
    for (std::size_t v = 0; v < length; ++v)
        shownAt[std::size_t(map[v])] = v;
    std::sort(runs.begin(), runs.end(),
              [&](const TextRun &a, const TextRun &b) { return shownAt[a.begin] < shownAt[b.begin]; });
    return runs;
}

bool PrefersColourGlyph(char32_t ch)
{
    return ch >= U'\u2190' &&
           hb_unicode_general_category(hb_unicode_funcs_get_default(), ch) == HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL;
}

bool JoinsPrevious(char32_t ch)
{
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), ch)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        break;
    }
    // The joiners are format characters and the skin tones modifier
    // symbols, categories shared with characters that stand alone; the
    // variation selectors are marks already.
    return ch == U'\u200C' || ch == U'\u200D' || (ch >= 0x1F3FB && ch <= 0x1F3FF);
}
