// Feeds arbitrary text, as a box would after wrapping, to ResolveParagraph
// and VisualRuns: one paragraph of a prepared text, up to its first line
// break, and a line of it. The first bytes pick how fonts change and where
// the line is; the rest is the text. The runs must cover every
// character once, each in one font, each of one direction, and cut nowhere
// needlessly: two runs next to each other both on the screen and in the
// text differ in level, script or font.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "narrow_text.h"
#include "text_layout.h"
#include "dialog_libraries.h"
#include "text_runs.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The tools load FriBidi and HarfBuzz themselves; so does this.
    if (!LoadDialogLibraries())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const unsigned fontEvery = 1 + data[0]; // a new font every so many characters
    const std::string narrow(reinterpret_cast<const char *>(data + 3), size - 3);
    const std::u32string prepared = PrepareText(NarrowToText(narrow.c_str()), 0, TabsKept);
    const std::u32string text = prepared.substr(0, prepared.find(U'\n'));
    const std::size_t begin = text.empty() ? 0 : data[1] % (text.size() + 1);
    const std::size_t end = begin + (text.empty() ? 0 : data[2] % (text.size() - begin + 1));
    std::vector<int> fonts(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        fonts[i] = int(i / fontEvery % 3);

    const BidiParagraph paragraph = ResolveParagraph(text.data(), text.size());
    const std::vector<TextRun> runs = VisualRuns(paragraph, text.data(), begin, end, fonts.data());
    std::vector<int> seen(text.size(), 0);
    for (const TextRun &run : runs) {
        if (run.begin >= run.end || run.begin < begin || run.end > end)
            std::abort();
        for (std::size_t i = run.begin; i < run.end; ++i) {
            ++seen[i];
            if (fonts[i] != run.font)
                std::abort();
        }
    }
    for (std::size_t i = 0; i < text.size(); ++i)
        if (seen[i] != (i >= begin && i < end ? 1 : 0))
            std::abort();
    for (std::size_t k = 1; k < runs.size(); ++k) {
        const TextRun &a = runs[k - 1], &b = runs[k];
        const bool following = a.end == b.begin || b.end == a.begin;
        // A cut between runs of one direction can still be where the level
        // changes (digits after a right-to-left letter sit two levels up).
        const bool sameLevel = paragraph.levels[a.begin] == paragraph.levels[b.begin];
        if (following && sameLevel && a.rtl == b.rtl && a.script == b.script && a.font == b.font &&
            (a.rtl ? b.end == a.begin : a.end == b.begin))
            std::abort();
    }
    return 0;
}
