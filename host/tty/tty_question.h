#pragma once

#include <string>

#include "tty_charset.h"

// What the terminal box shows, made before the X box's connecting thread
// starts. That thread may be left inside dlopen, holding the dynamic loader's
// lock, for as long as a library takes to load; whatever loads on this thread
// meanwhile would wait for it: the locale (newlocale), the converters to the
// terminal's charset and from Windows-1251 (iconv_open, gconv modules), the
// locale's own multibyte conversion (mbrtowc). So all of that is done here,
// and the box later only lays out what was measured.
struct TerminalQuestion {
    int fd;                 // the controlling terminal, or -1 for none
    std::u32string caption; // prepared (PrepareText), controls as "?"
    std::u32string text;
    TerminalCharset charset; // every character of both measured, no converter left open
};

// Opens the controlling terminal and, when there is one, converts and
// measures the caption and the text in the user's locale (LC_ALL, LC_CTYPE,
// LANG) without setting the process's. With no terminal nothing is loaded.
TerminalQuestion PrepareTerminalQuestion(const char *caption, const char *text);

// Closes the terminal when the question was answered elsewhere.
void DropTerminalQuestion(TerminalQuestion &question);
