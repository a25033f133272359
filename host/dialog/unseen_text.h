#pragma once

#include <cstddef>
#include <string>

#include "text_layout.h"

// The advance of one character alone, in the box's units.
typedef int (*CharAdvance)(char32_t ch, void *context);

// How many zero-width characters in a row the box keeps: more stacked marks
// go off the line, and zero-width spaces or joiners draw nothing at all.
const std::size_t MaxZeroWidthRun = 16;

// The prepared text without the zero-width characters (as measure says)
// past the first maxRun in a row. Nothing wraps such a run, so without this
// one line could hold any number of them, and measuring, drawing and the
// requests that carry them would grow with a text nobody can see.
std::u32string DropUnseenZeroWidth(const std::u32string &text, std::size_t maxRun, CharAdvance measure,
                                   void *context);
