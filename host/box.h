#pragma once

#include <string>

// The ways this host shows a message box. Each takes the narrow caption and
// text as the program passed them and the button set (MB_OK or MB_YESNO), and
// returns IDOK, IDYES or IDNO, or 0 when the box could not be shown.

// Returned by ShowX11Box when no X display can be opened, so that the
// terminal can be tried instead.
const int NoDisplay = -1;

int ShowX11Box(const char *caption, const char *text, unsigned buttons);
int ShowTerminalBox(const char *caption, const char *text, unsigned buttons);

// A narrow string as UTF-8: kept as it is when it is valid UTF-8, otherwise
// read as Windows-1251, the code page these tools were made for. A byte that
// cannot be read becomes U+FFFD.
std::string NarrowToUtf8(const char *text);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string &out, char32_t ch);
