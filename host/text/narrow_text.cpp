/*
 * Converts narrow strings to code points and back. DecodeUtf8 sets what counts as UTF-8:
 * NarrowToUtf8 runs it over the whole string, and a single bad sequence sends all of it through
 * iconv as Windows-1251, so one string is never read in two encodings. NarrowToText then decodes
 * the result with the same function.
 */
#include "narrow_text.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

char32_t DecodeUtf8(const unsigned char *p, const unsigned char *end, std::size_t *length)
{
    *length = 0;
    // Read before any check against end, so p must lie before end.
    const unsigned char b = p[0];
    if (b < 0x80) {
        *length = 1;
        return b;
    }
    std::size_t n;
    char32_t ch;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        ch = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        ch = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0; // no overlong forms
        if (b == 0xED)
            high = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        ch = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The length comes first, so that p[1] is not read past end. The narrowed range is checked
    // here, which is why the loop checks bytes only from the third on.
    if (std::size_t(end - p) < n || p[1] < low || p[1] > high)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (i > 1 && (p[i] < 0x80 || p[i] > 0xBF))
            return 0;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        ch = (ch << 6) | (p[i] & 0x3F);
    }
    *length = n;
    return ch;
}

namespace {

bool IsUtf8(const char *text, std::size_t size)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + size;
    while (p < end) {
        std::size_t length;
        DecodeUtf8(p, end, &length);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

std::string FromCp1251(const char *text, std::size_t size)
{
    static const char replacement[] = "\xEF\xBF\xBD";
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter at all: keep ASCII, mark the rest.
        for (std::size_t i = 0; i < size; ++i) {
            if (static_cast<unsigned char>(text[i]) < 0x80)
                out += text[i];
            else
                out += replacement;
        }
        return out;
    }
    char *in = const_cast<char *>(text);
    std::size_t inLeft = size;
    char buffer[4096];
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        // iconv moves both pointers even when it fails, so what it did convert is kept before the
        // error is looked at. E2BIG only means a full buffer, and the next round starts with an
        // empty one.
        const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, std::size_t(outPtr - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // 0x98 has no character in Windows-1251.
            out += replacement;
            // Stepping over the refused byte keeps the loop from meeting it forever.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string NarrowToUtf8(const char *text)
{
    const std::size_t size = std::strlen(text);
    // Pure ASCII and the empty string pass too. The bytes CF F0 do not: CF wants a second byte up
    // to BF.
    if (IsUtf8(text, size))
        return std::string(text, size);
    return FromCp1251(text, size);
}

void AppendUtf8(std::string &out, char32_t ch)
{
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        // For example, U+0416 gives D0 96.
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xF0 | (ch >> 18));
        out += char(0x80 | ((ch >> 12) & 0x3F));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

std::u32string NarrowToText(const char *text)
{
    const std::string utf8 = NarrowToUtf8(text);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const unsigned char *end = p + utf8.size();
    std::u32string out;
    // No code point takes less than a byte, so this is always enough.
    out.reserve(utf8.size());
    while (p < end) {
        std::size_t length;
        const char32_t ch = DecodeUtf8(p, end, &length);
        // Only the converter's own output can get here, and that is UTF-8.
        out += length ? ch : U'\uFFFD';
        p += length ? length : 1;
    }
    return out;
}

std::string TextToUtf8(const std::u32string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t ch : text)
        AppendUtf8(out, ch);
    return out;
}
