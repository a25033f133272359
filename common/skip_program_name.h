#pragma once

// Whether a byte opens a double-byte character in the ANSI code page in use.
typedef int (*LeadByteTest)(unsigned char byte);

// Skips the program name and the bytes 0x01-0x20 after it, and returns the rest
// of commandLine in place. A quoted name ends at its closing quote (or at the
// end); a lead byte carries its trail byte past the quote test, but never past
// the terminating NUL. An unquoted name ends at the first byte 0x01-0x20.
const char *SkipProgramName(const char *commandLine, LeadByteTest isLeadByte);
