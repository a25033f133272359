#pragma once

#include <cstddef>
#include <string>

// The one place where bytes become characters, for both boxes.

// The code point of the well-formed UTF-8 sequence at p (never read past
// end), with its length in *length; 0 in *length when the bytes there are not
// UTF-8: a stray or cut sequence, an overlong form, a surrogate or a value
// past U+10FFFF.
char32_t DecodeUtf8(const unsigned char *p, const unsigned char *end, std::size_t *length);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string &out, char32_t ch);

// Code points as UTF-8.
std::string TextToUtf8(const std::u32string &text);

// A narrow string as UTF-8: kept as it is when it is valid UTF-8, otherwise
// read as Windows-1251, the code page these tools were made for. A byte that
// cannot be read becomes U+FFFD.
std::string NarrowToUtf8(const char *text);

// The same text as code points.
std::u32string NarrowToText(const char *text);
