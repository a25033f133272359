// Feeds arbitrary command lines to the tail rule. The first byte picks the
// lead-byte set; the rest, NUL-terminated, is the line. The tail must lie
// inside the line, must not start with a byte 0x01-0x20, and must be where
// the rule, worked out plainly, puts it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "skip_program_name.h"

namespace {

unsigned char leadBytes[256];

int IsLead(unsigned char byte)
{
    return leadBytes[byte];
}

void ChooseLeadBytes(unsigned char selector)
{
    for (int b = 0; b < 256; ++b) {
        bool lead = false;
        switch (selector % 4) {
        case 1: lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); break; // Shift-JIS
        case 2: lead = b >= 0x81 && b <= 0xFE; break;                                // GBK, Big5, UHC
        case 3: lead = b != 0 && b != '"'; break;                                    // every byte: worst case
        default: break;
        }
        leadBytes[b] = lead;
    }
}

// Where the text starts by the rule as the README words it, by index into
// the line, to compare SkipProgramName with.
std::size_t ReferenceTail(const std::string &line)
{
    const auto byte = [&line](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    const auto separates = [](unsigned char b) { return b >= 0x01 && b <= 0x20; };
    std::size_t i = 0;
    if (!line.empty() && line[0] == '"') {
        // The name runs to the next quote, which belongs to it, or to the end.
        // A lead byte takes the byte after it along, if there is one.
        i = 1;
        while (i < line.size() && line[i] != '"')
            i += IsLead(byte(i)) && i + 1 < line.size() ? 2 : 1;
        if (i < line.size())
            ++i;
    } else {
        while (i < line.size() && !separates(byte(i)))
            ++i;
    }
    while (i < line.size() && separates(byte(i)))
        ++i;
    return i;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    ChooseLeadBytes(data[0]);
    // Exactly as long as the line, so a read past its NUL is caught.
    char *line = static_cast<char *>(std::malloc(size));
    std::memcpy(line, data + 1, size - 1);
    line[size - 1] = '\0';

    const char *tail = SkipProgramName(line, IsLead);
    const char *end = line + std::strlen(line);
    if (tail < line || tail > end)
        std::abort();
    const unsigned char first = static_cast<unsigned char>(*tail);
    if (first >= 0x01 && first <= 0x20)
        std::abort();
    if (tail != line + ReferenceTail(line))
        std::abort();
    std::free(line);
    return 0;
}
