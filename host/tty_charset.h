#pragma once

#include <iconv.h>
#include <string>
#include <vector>

#include "tty_layout.h"

// The text, as PrepareText makes it, in the terminal's charset: toTerminal
// converts from UTF-8 to it, or is (iconv_t)-1 when there is no converter, and
// then only ASCII shows. A character the charset lacks shows as "?", and so
// does a control character (C1 too), or one that would reach the terminal as
// a control byte. The widths are
// those of the current locale (wcwidth), so it must be the terminal's.
std::vector<TerminalChar> ToTerminalChars(const std::u32string &text, iconv_t toTerminal);

// A converter from UTF-8 to the current locale's charset that transliterates
// what it can, or (iconv_t)-1.
iconv_t OpenTerminalConverter();
