// Feeds arbitrary text, as a box would after wrapping, to VisualRuns: one
// piece of a prepared line, up to its first tab or line break. The first
// byte picks the paragraph's direction and how fonts change; the rest is the
// text. The runs must cover every
// character once, each in one font, each of one direction, and cut nowhere
// needlessly: two runs next to each other both on the screen and in the
// text differ in level, script or font.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "narrow_text.h"
#include "text_layout.h"
#include "x11_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool rtl = data[0] & 1;
    const unsigned fontEvery = 1 + (data[0] >> 1); // a new font every so many characters
    const std::string narrow(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::u32string prepared = PrepareText(NarrowToText(narrow.c_str()), 0, TabsKept);
    const std::u32string text = prepared.substr(0, prepared.find_first_of(U"\t\n"));
    std::vector<int> fonts(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        fonts[i] = int(i / fontEvery % 3);

    const std::vector<TextRun> runs = VisualRuns(text.data(), text.size(), rtl, fonts.data());
    std::vector<int> seen(text.size(), 0);
    for (const TextRun &run : runs) {
        if (run.begin >= run.end || run.end > text.size())
            std::abort();
        for (std::size_t i = run.begin; i < run.end; ++i) {
            ++seen[i];
            if (fonts[i] != run.font)
                std::abort();
        }
    }
    for (int count : seen)
        if (count != 1)
            std::abort();
    for (std::size_t k = 1; k < runs.size(); ++k) {
        const TextRun &a = runs[k - 1], &b = runs[k];
        const bool following = a.end == b.begin || b.end == a.begin;
        if (following && a.rtl == b.rtl && a.script == b.script && a.font == b.font && (a.rtl ? b.end == a.begin : a.end == b.begin))
            std::abort();
    }
    return 0;
}
