#pragma once

#include <iconv.h>
#include <string>
#include <unordered_map>
#include <vector>

// The text as the terminal gets it: each character in the terminal's
// charset, with the columns it takes there.

struct TerminalChar {
    std::string bytes; // in the terminal's charset; " " is a blank
    int width;         // columns: 0 for a combining mark, 2 for a wide character
};

// One character of prepared text in the charset that toTerminal converts to
// from UTF-8; with no converter ((iconv_t)-1) only ASCII shows. A character
// the charset lacks shows as "?", and so does a control character (C1 too),
// or one that would reach the terminal as a control byte. The width is that
// of the current locale (wcwidth), so it must be the terminal's.
TerminalChar ToTerminalChar(char32_t ch, iconv_t toTerminal);

// A converter from UTF-8 to the current locale's charset that transliterates
// what it can, or (iconv_t)-1.
iconv_t OpenTerminalConverter();

// The converter and what it has made so far: a text has few distinct
// characters, and each is measured before it is written.
struct TerminalCharset {
    iconv_t converter;
    std::unordered_map<char32_t, TerminalChar> known;
};

// The text, prepared, wrapped to columns: one string of terminal bytes a line.
std::vector<std::string> TerminalLines(const std::u32string &text, int columns, TerminalCharset &charset);
