#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How the box lays out its text, apart from X: the text as code points and
// the width of each character in pixels, from a function the caller passes.

// The width of one character in pixels; context is the caller's own.
typedef int (*CharWidth)(char32_t ch, void *context);

// UTF-8 as the box draws it: one code point each (U+FFFD for a bad byte),
// "\r\n" and a lone "\r" as "\n", tabs as blanks up to the next multiple of
// eight columns, other control characters dropped.
std::u32string PrepareText(const std::string &utf8);

// One line of the box: text[begin, end), width pixels wide without the blanks
// that end it.
struct TextLine {
    std::size_t begin;
    std::size_t end;
    int width;
};

struct TextLayout {
    std::vector<TextLine> lines;
    int width;    // of the widest line
    bool clipped; // text was left over when maxLines were full
};

// Breaks text into lines at most maxWidth wide: at each "\n", and else at the
// last blank that fits (the blanks there are dropped) or, for a word wider
// than the line, inside the word. A character wider than maxWidth gets a line
// of its own. Stops after maxLines lines (at least one), so that the cost is
// bounded by what the box can show and not by the length of the text.
TextLayout WrapText(const std::u32string &text, int maxWidth, std::size_t maxLines, CharWidth width,
                    void *context);

// The last line of a clipped layout, shortened so that an ellipsis
// ellipsisWidth wide still fits within maxWidth after it.
TextLine MakeRoomForEllipsis(const std::u32string &text, TextLine line, int maxWidth, int ellipsisWidth,
                             CharWidth width, void *context);
