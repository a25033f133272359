// Feeds arbitrary command lines to the tail rule. The first byte picks the
// lead-byte set; the rest, NUL-terminated, is the line. The tail must lie
// inside the line and must not start with a byte 0x01-0x20.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "command_tail.h"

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
    // The tail is the line's own remainder, unchanged: its end is the line's end.
    if (tail + std::strlen(tail) != end)
        std::abort();
    std::free(line);
    return 0;
}
