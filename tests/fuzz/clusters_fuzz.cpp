// Feeds arbitrary text to the grapheme cluster rule, the font choice per
// cluster and the wrap that cuts between clusters. Every cluster is one to
// MaxClusterLength characters and they cover the text; a cluster is drawn in
// one font whenever the fonts have it whole; every line starts and ends
// between clusters, or after a blank it broke at (a mark after a blank
// stands alone there, as in Unicode's line breaking). The first byte picks
// the width of the lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_libraries.h"
#include "grapheme_clusters.h"
#include "narrow_text.h"
#include "text_layout.h"

namespace {

// Font 0 has what is below U+0800, font 1 the rest: a cluster that mixes
// them has no font of its own.
bool Has(int font, char32_t ch, void *)
{
    return (ch < 0x800) == (font == 0);
}

int FontFor(char32_t ch, bool, void *)
{
    return ch < 0x800 ? 0 : 1;
}

int ForAll(const char32_t *cluster, std::size_t length, bool, void *context)
{
    for (int font = 0; font < 2; ++font) {
        bool all = true;
        for (std::size_t i = 0; i < length; ++i)
            all = all && (IsInvisibleMember(cluster[i]) || Has(font, cluster[i], context));
        if (all)
            return font;
    }
    return -1;
}

int Width(const std::u32string &text, std::size_t at, int, void *)
{
    return IsInvisibleMember(text[at]) ? 0 : 1 + int(text[at] % 3);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The tools load HarfBuzz themselves; so does this.
    if (!LoadDialogLibraries())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int maxWidth = 1 + data[0] % 40;
    const std::string narrow(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::u32string text = PrepareText(NarrowToText(narrow.c_str()), 0, TabsKept);
    std::vector<bool> boundary(text.size() + 1, false);
    std::vector<int> fonts(text.size(), -1);
    ClusterFonts(text.data(), text.size(), fonts.data(), FontFor, Has, ForAll, nullptr);
    std::size_t at = 0;
    while (at < text.size()) {
        boundary[at] = true;
        const std::size_t end = ClusterEnd(text.data(), text.size(), at);
        if (end <= at || end > text.size() || end - at > MaxClusterLength)
            std::abort();
        if (ForAll(text.data() + at, end - at, false, nullptr) >= 0) {
            for (std::size_t i = at; i < end; ++i)
                if (fonts[i] != fonts[at])
                    std::abort();
        }
        at = end;
    }
    boundary[text.size()] = true;
    for (int font : fonts)
        if (font != 0 && font != 1)
            std::abort();
    const TextLayout layout = LayoutText(text, {maxWidth, 50, 2}, Width, nullptr, ClusterEnd);
    for (const TextLine &line : layout.lines) {
        if (line.begin > line.end || line.end > text.size() || !boundary[line.end])
            std::abort();
        if (!boundary[line.begin] && !IsBreakBlank(text[line.begin - 1]))
            std::abort();
    }
    return 0;
}
