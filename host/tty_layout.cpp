#include "tty_layout.h"

#include <cstddef>

namespace {

bool IsBlank(const TerminalChar &c)
{
    return c.bytes == " ";
}

bool IsBreak(const TerminalChar &c)
{
    return c.bytes == "\n";
}

std::string Join(const std::vector<TerminalChar> &text, std::size_t begin, std::size_t end)
{
    std::string line;
    for (std::size_t i = begin; i < end; ++i)
        line += text[i].bytes;
    return line;
}

} // namespace

std::vector<std::string> WrapForTerminal(const std::vector<TerminalChar> &text, int columns)
{
    std::vector<std::string> lines;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    for (;;) {
        const std::size_t begin = pos;
        int x = 0;
        std::size_t wordEnd = begin; // past the last character that is not a blank
        // Where the last run of blanks after a word began, and where the word
        // after it begins: the next line starts there when this one breaks.
        std::size_t breakAt = n;
        std::size_t resumeAt = n;
        std::size_t i = begin;
        bool wrapped = false;
        while (i < n && !IsBreak(text[i])) {
            if (IsBlank(text[i])) {
                if (i > begin && !IsBlank(text[i - 1]))
                    breakAt = i;
                resumeAt = i + 1;
                x += text[i].width;
                ++i;
                continue;
            }
            // The first character of a line goes on it whatever its width,
            // or one wider than the terminal would never be shown; after
            // indentation alone it starts the next line instead.
            if (x + text[i].width > columns && (wordEnd > begin || x > 0)) {
                wrapped = true;
                break;
            }
            x += text[i].width;
            ++i;
            wordEnd = i;
        }
        if (wrapped) {
            if (breakAt != n) {
                lines.push_back(Join(text, begin, breakAt));
                pos = resumeAt;
            } else {
                lines.push_back(Join(text, begin, wordEnd));
                pos = i;
            }
            continue;
        }
        lines.push_back(Join(text, begin, wordEnd));
        if (i >= n)
            break;
        pos = i + 1;
    }
    return lines;
}

std::string ButtonLine(bool yesNo, int selected)
{
    if (!yesNo)
        return "[OK]";
    return selected == 0 ? "[Yes]  No" : " Yes  [No]";
}
