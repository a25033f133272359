#include "skip_program_name.h"

const char *SkipProgramName(const char *commandLine, LeadByteTest isLeadByte)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(commandLine);
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') {
            // The trail byte of a double-byte character is never a quote, but a
            // lead byte right before the NUL has no trail byte to take along.
            if (isLeadByte(*p) && p[1] != '\0')
                ++p;
            ++p;
        }
        if (*p == '"')
            ++p;
    } else {
        // Unsigned on purpose: bytes 0x80-0xFF belong to the name.
        while (*p > ' ')
            ++p;
    }
    while (*p != '\0' && *p <= ' ')
        ++p;
    return reinterpret_cast<const char *>(p);
}
