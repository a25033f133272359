#include "text_runs.h"

#include <algorithm>

#include "dialog_libraries.h"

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
    hb_unicode_funcs_t *unicode = lib::hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(length);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < length; ++i) {
        const hb_script_t own = lib::hb_unicode_script(unicode, text[i]);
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

BidiParagraph ResolveParagraph(const char32_t *text, std::size_t length)
{
    BidiParagraph paragraph = {std::vector<FriBidiCharType>(length), std::vector<FriBidiLevel>(length), false};
    const FriBidiStrIndex n = FriBidiStrIndex(length);
    std::vector<FriBidiBracketType> brackets(length);
    lib::fribidi_get_bidi_types(AsFriBidi(text), n, paragraph.types.data());
    lib::fribidi_get_bracket_types(AsFriBidi(text), n, paragraph.types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON; // from the text itself
    if (lib::fribidi_get_par_embedding_levels_ex(paragraph.types.data(), brackets.data(), n, &direction,
                                                 paragraph.levels.data()) == 0) {
        // Only when out of memory: left to right, every character shown.
        direction = FRIBIDI_PAR_LTR;
        std::fill(paragraph.levels.begin(), paragraph.levels.end(), FriBidiLevel(0));
    }
    paragraph.rtl = FRIBIDI_IS_RTL(direction);
    return paragraph;
}

std::vector<TextRun> VisualRuns(const BidiParagraph &paragraph, const char32_t *text, std::size_t begin,
                                std::size_t end, const int *fonts)
{
    std::vector<TextRun> runs;
    if (end <= begin)
        return runs;
    const std::size_t length = end - begin;
    // The line's own reordering, on copies: blanks that end it go back to
    // the paragraph's level, and map says which character is shown where.
    std::vector<FriBidiLevel> levels(paragraph.levels.begin() + std::ptrdiff_t(begin),
                                     paragraph.levels.begin() + std::ptrdiff_t(end));
    std::vector<FriBidiStrIndex> map(length);
    for (std::size_t i = 0; i < length; ++i)
        map[i] = FriBidiStrIndex(i);
    const FriBidiParType direction = paragraph.rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (lib::fribidi_reorder_line(0, paragraph.types.data() + begin, FriBidiStrIndex(length), 0, direction,
                                  levels.data(), nullptr, map.data()) == 0) {
        // Only when out of memory: in the paragraph's direction, every
        // character shown.
        for (std::size_t i = 0; i < length; ++i)
            map[i] = FriBidiStrIndex(paragraph.rtl ? length - 1 - i : i);
    }
    const std::vector<hb_script_t> scripts = Scripts(text + begin, length);
    std::size_t first = 0;
    for (std::size_t i = 1; i <= length; ++i) {
        if (i < length && levels[i] == levels[first] && scripts[i] == scripts[first] &&
            fonts[begin + i] == fonts[begin + first])
            continue;
        runs.push_back({begin + first, begin + i, (levels[first] & 1) != 0, scripts[first], fonts[begin + first]});
        first = i;
    }
    // A run of one level is one block on the screen: where its first
    // character is shown orders it.
    std::vector<std::size_t> shownAt(length);
    for (std::size_t v = 0; v < length; ++v)
        shownAt[std::size_t(map[v])] = v;
    std::sort(runs.begin(), runs.end(), [&](const TextRun &a, const TextRun &b) {
        return shownAt[a.begin - begin] < shownAt[b.begin - begin];
    });
    return runs;
}

bool PrefersColourGlyph(char32_t ch)
{
    return ch >= U'\u2190' && lib::hb_unicode_general_category(lib::hb_unicode_funcs_get_default(), ch) ==
                                  HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL;
}
