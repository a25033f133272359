#include "text_layout.h"

#include <algorithm>

namespace {

const int TabColumns = 8;

// The most characters one line measures: four for every unit of width. What
// shows is at least one unit wide (a pixel, a column), with room for a few
// marks on each; past that only characters of no width or blanks past the
// edge are left, and however many of them there are, none can be seen. So a
// long run of them costs what the box shows, not what the text holds.
std::size_t MeasuredPerLine(int maxWidth)
{
    return 4 * (std::size_t(maxWidth > 0 ? maxWidth : 0) + 1);
}

// Where the cluster at text[at] ends: one character without clusters, and
// never nothing.
std::size_t ClusterAfter(const std::u32string &text, std::size_t at, ClusterEndAt clusters)
{
    const std::size_t end = clusters ? clusters(text.data(), text.size(), at) : at + 1;
    return end > at ? end : at + 1;
}

// The width of text[at, end) with the pen at x.
int ClusterWidth(const std::u32string &text, std::size_t at, std::size_t end, int x, MeasureChar width,
                 void *context)
{
    int w = 0;
    for (std::size_t i = at; i < end; ++i)
        w += width(text, i, x + w, context);
    return w;
}

TextLayout WrapText(const std::u32string &text, int maxWidth, std::size_t maxLines, MeasureChar width,
                    void *context, ClusterEndAt clusters)
{
    TextLayout layout = {{}, 0, false};
    if (maxLines == 0)
        maxLines = 1;
    const std::size_t n = text.size();
    const std::size_t limit = MeasuredPerLine(maxWidth);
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
        std::size_t measured = 0;
        bool wrapped = false;
        while (i < n && text[i] != U'\n') {
            const char32_t ch = text[i];
            if (measured >= limit && !IsBreakBlank(ch)) {
                // Nothing more can show on this line: it ends here.
                wrapped = true;
                break;
            }
            if (IsBreakBlank(ch)) {
                if (i == begin || !IsBreakBlank(text[i - 1])) {
                    breakAt = i;
                    breakX = wordEndX;
                }
                if (measured >= limit) {
                    // Blanks at the end of a full line are dropped anyway.
                    while (i < n && IsBreakBlank(text[i]))
                        ++i;
                    resumeAt = i;
                    continue;
                }
                resumeAt = i + 1;
                x += width(text, i, x, context);
                ++measured;
                ++i;
                continue;
            }
            // A cluster goes on the line whole or not at all.
            const std::size_t end = ClusterAfter(text, i, clusters);
            measured += end - i;
            const int w = ClusterWidth(text, i, end, x, width, context);
            if (x + w > maxWidth && i > begin) {
                wrapped = true;
                break;
            }
            x += w;
            i = end;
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

// The last line of a clipped layout, shortened so that an ellipsis
// ellipsisWidth wide still fits within maxWidth after it.
TextLine MakeRoomForEllipsis(const std::u32string &text, TextLine line, int maxWidth, int ellipsisWidth,
                             MeasureChar width, void *context, ClusterEndAt clusters)
{
    TextLine out = {line.begin, line.begin, 0};
    int x = 0;
    std::size_t i = line.begin;
    while (i < line.end) {
        const std::size_t end = std::min(ClusterAfter(text, i, clusters), line.end);
        x += ClusterWidth(text, i, end, x, width, context);
        if (x + ellipsisWidth > maxWidth)
            break;
        if (!IsBreakBlank(text[i])) {
            out.end = end;
            out.width = x;
        }
        i = end;
    }
    return out;
}

} // namespace

bool IsControl(char32_t ch)
{
    return ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
}

int TabAdvance(int x, int stop)
{
    if (stop < 1)
        stop = 1;
    if (x < 0)
        x = 0;
    return stop - x % stop;
}

std::u32string PrepareText(const std::u32string &text, char32_t controlShownAs, TabsAs tabs)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t ch = text[i];
        if (ch == U'\r') {
            if (i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            out += U'\n';
            column = 0;
        } else if (ch == U'\n') {
            out += U'\n';
            column = 0;
        } else if (ch == U'\t' && tabs == TabsKept) {
            out += ch;
            column += TabColumns - column % TabColumns;
        } else if (ch == U'\t') {
            do {
                out += U' ';
                ++column;
            } while (column % TabColumns != 0);
        } else if (IsControl(ch)) {
            // Neither fonts nor terminals have anything harmless to show for
            // these; the box says what stands in.
            if (controlShownAs != 0) {
                out += controlShownAs;
                ++column;
            }
        } else {
            out += ch;
            ++column;
        }
    }
    return out;
}

TextLayout LayoutText(const std::u32string &text, const TextLimits &limits, MeasureChar measure, void *context,
                      ClusterEndAt clusters)
{
    TextLayout layout = WrapText(text, limits.maxWidth, limits.maxLines, measure, context, clusters);
    if (layout.clipped) {
        TextLine &last = layout.lines.back();
        last = MakeRoomForEllipsis(text, last, limits.maxWidth, limits.ellipsisWidth, measure, context, clusters);
        // The line just shortened may have been the widest.
        layout.width = last.width + limits.ellipsisWidth;
        for (const TextLine &line : layout.lines) {
            if (line.width > layout.width)
                layout.width = line.width;
        }
    }
    return layout;
}

bool IsBreakBlank(char32_t ch)
{
    return ch == U' ' || ch == U'\t';
}
