// Feeds arbitrary text through the whole text pipeline, NarrowToText →
// PrepareText → LayoutText, as a box would. The first bytes pick the limits,
// how controls are shown and the widths; the rest, NUL-terminated, is the text.
// Widths are a fixed function of the character and the input, from 0 to two
// past the limit, so that some characters are invisible and some do not fit
// on any line; tabs, kept or made blanks as the input says, go to stops that
// the input sets too. The layout must keep to the limits, keep the text's words in
// order with nothing lost but what the ellipsis stands for, and cost no more
// than the box can show.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "narrow_text.h"
#include "text_layout.h"

namespace {

struct Widths {
    std::uint32_t salt;
    int widest;
    int tabStop;
    std::size_t calls;
};

int WidthOf(char32_t ch, int x, const Widths &widths)
{
    if (ch == U'\t')
        return TabAdvance(x, widths.tabStop);
    std::uint32_t h = (static_cast<std::uint32_t>(ch) ^ widths.salt) * 2654435761u;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<std::uint32_t>(widths.widest + 1));
}

int CountedWidth(const std::u32string &text, std::size_t at, int x, void *context)
{
    Widths &widths = *static_cast<Widths *>(context);
    ++widths.calls;
    return WidthOf(text[at], x, widths);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    TextLimits limits;
    limits.maxWidth = data[0] % 64;
    limits.maxLines = data[1] % 8;
    limits.ellipsisWidth = data[2] % 16;
    const char32_t shownAs = data[3] % 3 == 0 ? 0 : data[3] % 3 == 1 ? U'?' : U'\uFFFD';
    const TabsAs tabs = data[2] & 0x80 ? TabsKept : TabsAsBlanks;
    Widths widths = {static_cast<std::uint32_t>(data[3] >> 2) * 0x9E3779B9u, limits.maxWidth + 2, 1 + (data[2] >> 4),
                     0};
    const std::string narrow(reinterpret_cast<const char *>(data + 4), size - 4);

    const std::u32string text = PrepareText(NarrowToText(narrow.c_str()), shownAs, tabs);
    if (tabs == TabsAsBlanks && text.find(U'\t') != std::u32string::npos)
        std::abort();
    const TextLayout layout = LayoutText(text, limits, CountedWidth, &widths);

    const std::size_t lineLimit = limits.maxLines == 0 ? 1 : limits.maxLines;
    if (layout.lines.empty() || layout.lines.size() > lineLimit)
        std::abort();
    if (layout.clipped && layout.lines.size() != lineLimit)
        std::abort();

    // Where the non-blank characters of the lines are, in the order shown.
    std::vector<std::size_t> shown;
    std::size_t previousEnd = 0;
    int widest = 0;
    for (const TextLine &line : layout.lines) {
        if (line.begin < previousEnd || line.begin > line.end || line.end > text.size())
            std::abort();
        previousEnd = line.end;
        int width = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (text[i] == U'\n')
                std::abort();
            width += WidthOf(text[i], width, widths);
            if (!IsBreakBlank(text[i]))
                shown.push_back(i);
        }
        if (line.width != width)
            std::abort();
        const bool aloneAndTooWide = line.end - line.begin == 1 && width > limits.maxWidth;
        if (width > limits.maxWidth && !aloneAndTooWide)
            std::abort();
        if (width > widest)
            widest = width;
    }
    const TextLine &last = layout.lines.back();
    if (layout.clipped) {
        if (last.end > last.begin && last.width + limits.ellipsisWidth > limits.maxWidth)
            std::abort();
        if (last.width + limits.ellipsisWidth > widest)
            widest = last.width + limits.ellipsisWidth;
    }
    if (layout.width != widest)
        std::abort();

    // Nothing lost or reordered: the shown characters are the text's first
    // ones, blanks and line ends aside; all of them unless clipped.
    std::vector<std::size_t> visible;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsBreakBlank(text[i]) && text[i] != U'\n')
            visible.push_back(i);
    }
    if (shown.size() > visible.size() || !std::equal(shown.begin(), shown.end(), visible.begin()))
        std::abort();
    if (!layout.clipped && shown.size() != visible.size())
        std::abort();

    // Bounded work. A line measures at most four characters for each unit of
    // its width (and one more), whatever they are: blanks past the edge and
    // characters of no width cannot show, so a run of them must not be
    // measured through. Shortening the last line for the ellipsis measures
    // that line's characters again. More calls than that means the layout
    // measured its way through such a run, and it then costs as much as the
    // text is long, whatever the box can show.
    const std::size_t perLine = 4 * (static_cast<std::size_t>(limits.maxWidth) + 1) + 1;
    const std::size_t bound = lineLimit * perLine + perLine;
    if (layout.clipped && widths.calls > bound) {
        std::fprintf(stderr, "%zu characters measured for %zu lines at most %d wide (bound %zu)\n", widths.calls,
                     lineLimit, limits.maxWidth, bound);
        std::abort();
    }
    return 0;
}
