#include "x11_layout.h"

namespace {

const int TabColumns = 8;

// Decodes the UTF-8 sequence at text[i] and moves i past it.
char32_t NextCodePoint(const std::string &text, std::size_t &i)
{
    const unsigned char b = text[i];
    std::size_t length = 1;
    char32_t ch = b;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        ch = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        ch = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        ch = b & 0x07;
    } else if (b >= 0x80) {
        ++i;
        return U'\uFFFD';
    }
    if (length > 1) {
        if (text.size() - i < length) {
            ++i;
            return U'\uFFFD';
        }
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char c = text[i + k];
            if ((c & 0xC0) != 0x80) {
                ++i;
                return U'\uFFFD';
            }
            ch = (ch << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ch < least[length] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
            ++i;
            return U'\uFFFD';
        }
    }
    i += length;
    return ch;
}

bool IsBlank(char32_t ch)
{
    return ch == U' ';
}

} // namespace

std::u32string PrepareText(const std::string &utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t column = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t ch = NextCodePoint(utf8, i);
        if (ch == U'\r') {
            if (i < utf8.size() && utf8[i] == '\n')
                ++i;
            out += U'\n';
            column = 0;
        } else if (ch == U'\n') {
            out += U'\n';
            column = 0;
        } else if (ch == U'\t') {
            do {
                out += U' ';
                ++column;
            } while (column % TabColumns != 0);
        } else if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
            // Fonts have nothing to draw for these.
        } else {
            out += ch;
            ++column;
        }
    }
    return out;
}

TextLayout WrapText(const std::u32string &text, int maxWidth, std::size_t maxLines, CharWidth width,
                    void *context)
{
    TextLayout layout = {{}, 0, false};
    if (maxLines == 0)
        maxLines = 1;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    bool more = true;
    while (more) {
        if (layout.lines.size() == maxLines) {
            layout.clipped = true;
            break;
        }
        const std::size_t begin = pos;
        int x = 0;
        // The end of the last word and the x there, for the width without
        // trailing blanks.
        std::size_t wordEnd = begin;
        int wordEndX = 0;
        // Where the last run of blanks on this line started, and the word
        // after it, where the next line starts when this one breaks there.
        std::size_t breakAt = n;
        std::size_t resumeAt = n;
        int breakX = 0;
        std::size_t i = begin;
        bool wrapped = false;
        while (i < n && text[i] != U'\n') {
            const char32_t ch = text[i];
            if (IsBlank(ch)) {
                if (i == begin || !IsBlank(text[i - 1])) {
                    breakAt = i;
                    breakX = wordEndX;
                }
                resumeAt = i + 1;
                x += width(ch, context);
                ++i;
                continue;
            }
            const int w = width(ch, context);
            if (x + w > maxWidth && i > begin) {
                wrapped = true;
                break;
            }
            x += w;
            ++i;
            wordEnd = i;
            wordEndX = x;
        }
        if (wrapped) {
            // A blank past the line's leading indentation is a place to break.
            if (breakAt != n && breakAt > begin) {
                layout.lines.push_back({begin, breakAt, breakX});
                pos = resumeAt;
            } else {
                // Inside the word; blanks before it only when there is nothing
                // else, and those show as nothing.
                layout.lines.push_back({begin, wordEnd, wordEndX});
                pos = i;
            }
        } else {
            layout.lines.push_back({begin, wordEnd, wordEndX});
            more = i < n;
            pos = i + 1;
        }
        if (layout.lines.back().width > layout.width)
            layout.width = layout.lines.back().width;
    }
    return layout;
}

TextLine MakeRoomForEllipsis(const std::u32string &text, TextLine line, int maxWidth, int ellipsisWidth,
                             CharWidth width, void *context)
{
    TextLine out = {line.begin, line.begin, 0};
    int x = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        x += width(text[i], context);
        if (x + ellipsisWidth > maxWidth)
            break;
        if (!IsBlank(text[i])) {
            out.end = i + 1;
            out.width = x;
        }
    }
    return out;
}
