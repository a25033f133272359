#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "skip_program_name.h"

namespace {

int NoLeadBytes(unsigned char)
{
    return 0;
}

// Shift-JIS (code page 932).
int ShiftJisLeadBytes(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Every high byte, as in GBK (code page 936) and others: 0x81-0xFE.
int GbkLeadBytes(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

struct TailCase {
    const char *name;
    const char *line;
    const char *tail;
    LeadByteTest leadBytes;
};

void PrintTo(const TailCase &c, std::ostream *os)
{
    *os << c.name;
}

class SkippedName : public testing::TestWithParam<TailCase> {};

TEST_P(SkippedName, SkipsTheProgramNameInPlace)
{
    const TailCase &c = GetParam();
    const char *tail = SkipProgramName(c.line, c.leadBytes);
    // In place: a pointer into the line itself, never a copy.
    ASSERT_GE(tail, c.line);
    ASSERT_LE(tail, c.line + std::strlen(c.line));
    EXPECT_EQ(std::string(tail), c.tail);
}

const TailCase singleByteCases[] = {
    {"empty line", "", "", NoLeadBytes},
    {"name alone", "askyn.exe", "", NoLeadBytes},
    {"name and blanks only", "askyn.exe  \t  \t", "", NoLeadBytes},
    {"sentence", "askyn.exe Proceed?", "Proceed?", NoLeadBytes},
    {"inner runs and trailing blanks stay", "askyn.exe a   b\t\tc  ", "a   b\t\tc  ", NoLeadBytes},
    {"tab ends an unquoted name", "askyn.exe\tHello", "Hello", NoLeadBytes},
    {"every byte 0x01-0x20 ends the name and is skipped", "askyn\x01\x1f\x20\x0d\x0aHi", "Hi", NoLeadBytes},
    {"0x7F is no blank", "askyn.exe \x7f Hi", "\x7f Hi", NoLeadBytes},
    {"high bytes belong to an unquoted name", "ask\xE9yn\xFF.exe R\xE9sum\xE9", "R\xE9sum\xE9", NoLeadBytes},
    {"a quote inside an unquoted name is a name byte", "ask\"yn x\" Hi", "x\" Hi", NoLeadBytes},
    {"quoted name with blanks", "\"C:\\Program Files\\askyn.exe\" Delete?", "Delete?", NoLeadBytes},
    {"quoted name, text right after the quote", "\"C:\\askyn.exe\"Continue?", "Continue?", NoLeadBytes},
    {"empty quoted name", "\"\" Hello", "Hello", NoLeadBytes},
    {"lone quote", "\"", "", NoLeadBytes},
    {"closing quote missing", "\"C:\\Tools\\askyn.exe Hello there", "", NoLeadBytes},
    {"caller's quotes stay", "askyn.exe \"Overwrite it?\"", "\"Overwrite it?\"", NoLeadBytes},
    {"second quoted token stays whole", "\"a b\" \"c d\" e", "\"c d\" e", NoLeadBytes},
    {"backslash before a quote is no escape", "\"C:\\dir\\\" rest", "rest", NoLeadBytes},
    {"leading blanks before the name are the name's end", " askyn Hi", "askyn Hi", NoLeadBytes},
};
INSTANTIATE_TEST_SUITE_P(SingleByte, SkippedName, testing::ValuesIn(singleByteCases));

const TailCase doubleByteCases[] = {
    // 0x81 0x22 is one character in a lead-byte set that allows that trail:
    // its second byte must not close the name.
    {"trail byte equal to a quote stays in the name", "\"C:\\\x81\"x.exe\" Hi", "Hi", GbkLeadBytes},
    {"the same bytes without lead bytes close early", "\"C:\\\x81\"x.exe\" Hi", "x.exe\" Hi", NoLeadBytes},
    {"Shift-JIS name, blank, text", "\"C:\\\x83\x65\x83\x58\x83\x67\\askyn.exe\" \x82\xCD\x82\xA2", "\x82\xCD\x82\xA2", ShiftJisLeadBytes},
    {"Shift-JIS trail byte 0x5C is no path separator problem", "\"\x95\x5C\x8E\xA6.exe\"OK", "OK", ShiftJisLeadBytes},
    {"lead bytes do not matter in an unquoted name", "\x82\xA0.exe \x82\xA0", "\x82\xA0", ShiftJisLeadBytes},
    {"a non-lead high byte is taken alone", "\"\xA0\" x", "x", ShiftJisLeadBytes},
    // The lead byte is the last byte before the NUL: there is no trail byte
    // to take along, and the scan must not step over the terminator.
    {"lead byte right before the end of a quoted name", "\"C:\\askyn\x81", "", ShiftJisLeadBytes},
    {"quote alone then lead byte at the end", "\"\x81", "", GbkLeadBytes},
    {"lead byte then quote at the end", "\"a\x81\"", "", GbkLeadBytes},
};
INSTANTIATE_TEST_SUITE_P(DoubleByte, SkippedName, testing::ValuesIn(doubleByteCases));

TEST(SkipProgramNameBounds, LeadByteBeforeTheEndNeverReadsPastTheBuffer)
{
    // Exactly as long as the line: a read past the NUL lands outside it, which
    // the sanitized build reports.
    const char bytes[] = {'"', 'a', '\x81', '\0'};
    char *line = new char[sizeof bytes];
    std::memcpy(line, bytes, sizeof bytes);
    EXPECT_EQ(SkipProgramName(line, GbkLeadBytes), line + 3);
    delete[] line;
}

} // namespace
