#pragma once

#include <cstddef>
#include <vector>

#include <fribidi.h>
#include <hb.h>

// How a line of text is cut into pieces that one font shapes in one
// direction, and in which order they are shown: pure, FriBidi's and
// HarfBuzz's Unicode data only, so that the unit tables can check it.

struct TextRun {
    std::size_t begin, end; // text[begin, end), in logical order
    bool rtl;               // an odd bidi level: shaped right to left
    hb_script_t script;
    int font;
};

// One paragraph as FriBidi resolves it, whole, before it is cut into lines:
// each character's bidi type and embedding level.
struct BidiParagraph {
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    bool rtl; // the paragraph's direction: its first strong character's (rules P2, P3), left to right with none
};

// Resolves text[0, length), one paragraph (no line breaks in it).
BidiParagraph ResolveParagraph(const char32_t *text, std::size_t length);

// The runs of text[begin, end) of a resolved paragraph (one line, or a piece
// of one between tabs), from the left to the right as they are shown: cut
// where the bidi level, the script or the font (fonts[i] for text[i])
// changes. Characters of no script of their own (blanks, digits, marks)
// take the script of those before them.
std::vector<TextRun> VisualRuns(const BidiParagraph &paragraph, const char32_t *text, std::size_t begin,
                                std::size_t end, const int *fonts);

// Whether a character should come from a colour font when one has it: a
// pictographic symbol (Unicode's category Other Symbol) from the arrows on.
// Below them are ©, ® and ™, which read as text; a colour font has nothing
// else of that category that a text font draws better.
bool PrefersColourGlyph(char32_t ch);
