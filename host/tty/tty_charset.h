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

// How the text reaches the terminal: the converter from UTF-8 to its charset
// ((iconv_t)-1 when there is none, and then only ASCII shows), and whether
// that charset is one where the bytes 0x80-0x9F are C1 controls to a terminal
// that honours 8-bit controls (any but UTF-8). What has been made so far is
// kept: a text has few distinct characters, and each is measured before it
// is written.
struct TerminalCharset {
    iconv_t converter;
    bool eightBitControls;
    std::unordered_map<char32_t, TerminalChar> known;
};

// One character of prepared text as the terminal gets it. A character the
// charset lacks shows as "?", and so does anything that could drive the
// terminal: a control character (C1 too), a bidirectional embedding, override
// or isolate, or a character whose bytes hold a control byte. The width and
// the transliteration are those of the calling thread's locale (wcwidth, and
// iconv's //TRANSLIT), so that must be the terminal's (uselocale).
TerminalChar ToTerminalChar(char32_t ch, const TerminalCharset &charset);

// The converter to codeset, a charset as nl_langinfo(CODESET) names it, and
// whether it has 8-bit controls; the converter transliterates what it can.
// Closed, it keeps what it has made: a character met later than that is
// taken as ASCII or "?", with no converter and in the caller's locale.
TerminalCharset OpenTerminalCharset(const char *codeset);
void CloseTerminalCharset(TerminalCharset &charset);

// Every character of text made and measured now, in the calling thread's
// locale, so that TerminalLines needs neither the converter nor the locale.
void MeasureTerminalChars(const std::u32string &text, TerminalCharset &charset);

// The text, prepared, wrapped to columns: one string of terminal bytes a line.
std::vector<std::string> TerminalLines(const std::u32string &text, int columns, TerminalCharset &charset);
