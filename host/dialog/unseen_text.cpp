#include "unseen_text.h"

std::u32string DropUnseenZeroWidth(const std::u32string &text, std::size_t maxRun, CharAdvance measure,
                                   void *context)
{
    std::u32string kept;
    kept.reserve(text.size());
    std::size_t run = 0;
    for (char32_t ch : text) {
        // A line break measures nothing and a tab only where it starts, but
        // neither is unseen.
        if (ch != U'\n' && ch != U'\t' && measure(ch, context) == 0) {
            if (run++ >= maxRun)
                continue;
        } else {
            run = 0;
        }
        kept += ch;
    }
    return kept;
}
