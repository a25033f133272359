#pragma once

#include <cstddef>

#include <fontconfig/fontconfig.h>

// The fallback search both boxes make through fontconfig's sorted list, for
// a character the fonts opened so far lack.

// Every installed font sorted for request, best first; an empty set when
// fontconfig cannot sort. Called only when a fallback is first needed:
// sorting every installed font costs more than the rest of the start-up
// together.
FcFontSet *SortFallbacks(FcPattern *request);

// The index in sorted, from from on, of the first font that has every
// visible one of chars[0, count) and is a colour font when colourOnly, and
// is not one when colour fonts cannot be drawn (!colourDrawn); -1 when none.
int NextFallback(const FcFontSet *sorted, std::size_t from, const char32_t *chars, std::size_t count,
                 bool colourOnly, bool colourDrawn);
