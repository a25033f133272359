/*
 * Lays a box out as plain text between rules: caption, text, then the button labels on one line,
 * in a buffer of fixed size. CopyOfBox first adds up the bytes that must follow the text and
 * passes them as room to the Put functions, so a long caption or text is cut short before it can
 * crowd out the labels and the last rule. Latin1Of separately turns UTF-8 into single bytes.
 */
#include "box_copy.h"

#include <cstring>

#include "narrow_text.h"

namespace {

const char rule[] = "---------------------------";

// Writes into out, never past its end less room bytes, and never a
// character in part: the bytes that fit are written, the rest dropped.
void Put(CopiedBox &out, std::size_t room, const char *bytes, std::size_t size)
{
    // The subtraction is unsigned, so room must not exceed MaxCopiedBytes.
    const std::size_t end = MaxCopiedBytes - room;
    if (out.size >= end)
        return;
    // When cut, bytes[n] is the first byte left out. With one byte free for C3 A9, n starts at 1,
    // bytes[1] is a continuation byte, and n falls to 0.
    std::size_t n = size < end - out.size ? size : end - out.size;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    if (n < size)
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xc0) == 0x80)
            --n;
    std::memcpy(out.bytes + out.size, bytes, n);
    out.size += n;
}

void Put(CopiedBox &out, std::size_t room, const char *text)
{
    Put(out, room, text, std::strlen(text));
}

// Must agree with the branches of PutCharacter, as the room kept for the labels is counted with
// it.
std::size_t Utf8Size(char32_t ch)
{
    return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

void PutCharacter(CopiedBox &out, std::size_t room, char32_t ch)
{
    char utf8[4];
    std::size_t n;
    if (ch < 0x80) {
        utf8[0] = char(ch);
        n = 1;
    } else if (ch < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 3 go into the lead byte, the low six, 29 in hex, into
        // the next.
        utf8[0] = char(0xc0 | (ch >> 6));
        utf8[1] = char(0x80 | (ch & 0x3f));
        n = 2;
    } else if (ch < 0x10000) {
        utf8[0] = char(0xe0 | (ch >> 12));
        utf8[1] = char(0x80 | ((ch >> 6) & 0x3f));
        utf8[2] = char(0x80 | (ch & 0x3f));
        n = 3;
    } else {
        utf8[0] = char(0xf0 | (ch >> 18));
        utf8[1] = char(0x80 | ((ch >> 12) & 0x3f));
        utf8[2] = char(0x80 | ((ch >> 6) & 0x3f));
        utf8[3] = char(0x80 | (ch & 0x3f));
        n = 4;
    }
    // Whole or not at all.
    if (out.size + n + room <= MaxCopiedBytes)
        Put(out, room, utf8, n);
}

void PutRule(CopiedBox &out, std::size_t room, const char *lineEnd)
{
    Put(out, room, rule);
    Put(out, room, lineEnd);
}

void PutText(CopiedBox &out, std::size_t room, const std::u32string &text)
{
    for (const char32_t ch : text)
        PutCharacter(out, room, ch);
}

} // namespace

void CopyOfBox(CopiedBox &out, const char *caption, const std::u32string &text, const BoxLabels &labels,
               const char *lineEnd)
{
    out.size = 0;
    const std::size_t endSize = std::strlen(lineEnd);
    const std::size_t ruleLine = sizeof rule - 1 + endSize;
    // What comes after the text, kept whole: its line end, a rule, the
    // labels' line and the last rule.
    std::size_t room = endSize + ruleLine + endSize + ruleLine;
    for (int i = 0; i < labels.count; ++i) {
        for (const char32_t ch : labels.labels[i].text)
            room += Utf8Size(ch);
        // The three spaces written after each label, the last one included: "OK" reserves 5 bytes.
        room += 3;
    }
    PutRule(out, room, lineEnd);
    Put(out, room, caption);
    Put(out, room, lineEnd);
    PutRule(out, room, lineEnd);
    PutText(out, room, text);
    // From here room is 0, as what follows is the very part that was reserved.
    Put(out, 0, lineEnd);
    PutRule(out, 0, lineEnd);
    for (int i = 0; i < labels.count; ++i) {
        PutText(out, 0, labels.labels[i].text);
        Put(out, 0, "   ");
    }
    Put(out, 0, lineEnd);
    PutRule(out, 0, lineEnd);
}

// Each turn takes at least one byte and writes exactly one, so out needs no more than size bytes.
// C3 A9 gives E9; a character above U+00FF gives a single question mark, as does each byte that
// cannot be decoded.
std::size_t Latin1Of(const char *utf8, std::size_t size, char *out)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8);
    const unsigned char *const end = p + size;
    std::size_t n = 0;
    while (p < end) {
        std::size_t length;
        const char32_t ch = DecodeUtf8(p, end, &length);
        out[n++] = length > 0 && ch <= 0xff ? char(ch) : '?';
        p += length > 0 ? length : 1;
    }
    return n;
}
