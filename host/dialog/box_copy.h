#pragma once

#include <cstddef>
#include <string>

#include "box_labels.h"

// The box as text, as Ctrl+C copies it from Windows' message box: the
// caption, the text and the buttons' words between rules of dashes. Pure and
// free of any window system, so that every box copies the same words.

// The most bytes copied. The clipboard then needs no incremental transfer
// (a property of this size goes in one request to any X server), and the
// copy lives in a buffer of fixed size: a longer text is cut, at a character.
const std::size_t MaxCopiedBytes = 60000;

struct CopiedBox {
    char bytes[MaxCopiedBytes]; // UTF-8, not terminated
    std::size_t size;
};

// caption (UTF-8) and text with the labels, in Windows' layout: each part
// between rules of 27 dashes, every line of the layout ended by lineEnd
// ("\r\n" on Windows, "\n" here), the labels without their mnemonic marks and
// each followed by three blanks. The text goes as it is, its own line breaks
// included; what does not fit in MaxCopiedBytes is left out of it, never of
// the rules or the labels.
void CopyOfBox(CopiedBox &out, const char *caption, const std::u32string &text, const BoxLabels &labels,
               const char *lineEnd);

// The UTF-8 bytes of size in Latin-1, as X's STRING has them: a character
// past U+00FF, or bytes that are no UTF-8, as '?'. Writes at most size bytes
// to out; how many.
std::size_t Latin1Of(const char *utf8, std::size_t size, char *out);
