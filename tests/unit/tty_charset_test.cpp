#include <clocale>
#include <iconv.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tty_charset.h"

namespace {

// The widths come from the locale, so each test runs in C.UTF-8, which every
// Debian system has, and puts the locale back.
class TerminalText : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    }
    void TearDown() override
    {
        for (iconv_t cd : opened)
            iconv_close(cd);
        std::setlocale(LC_CTYPE, "C");
    }
    iconv_t Open(const char *charset)
    {
        const iconv_t cd = iconv_open(charset, "UTF-8");
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset;
        opened.push_back(cd);
        return cd;
    }
    std::vector<iconv_t> opened;
};

// A terminal of the charset Open() made the converter for: 8-bit controls
// but in UTF-8.
std::vector<TerminalChar> ToTerminalChars(const std::u32string &text, iconv_t toTerminal, bool eightBit = false)
{
    const TerminalCharset charset = {toTerminal, eightBit, {}};
    std::vector<TerminalChar> out;
    for (char32_t ch : text)
        out.push_back(ToTerminalChar(ch, charset));
    return out;
}

std::string Bytes(const std::vector<TerminalChar> &chars)
{
    std::string out;
    for (const TerminalChar &c : chars)
        out += c.bytes + "|";
    return out;
}

std::vector<int> Widths(const std::vector<TerminalChar> &chars)
{
    std::vector<int> out;
    for (const TerminalChar &c : chars)
        out.push_back(c.width);
    return out;
}

TEST_F(TerminalText, Utf8TerminalGetsTheCharactersWithTheirColumns)
{
    const auto chars = ToTerminalChars(U"Д\u4E2D\u0301 \U0001F600", Open("UTF-8//TRANSLIT"));
    EXPECT_EQ(Bytes(chars), "\xD0\x94|\xE4\xB8\xAD|\xCC\x81| |\xF0\x9F\x98\x80|");
    EXPECT_EQ(Widths(chars), (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST_F(TerminalText, EightBitTerminalGetsItsOwnBytes)
{
    // "Да" in KOI8-R; bytes this locale cannot read still take a column.
    const auto chars = ToTerminalChars(U"Да", Open("KOI8-R//TRANSLIT"), true);
    EXPECT_EQ(Bytes(chars), "\xE4|\xC1|");
    EXPECT_EQ(Widths(chars), (std::vector<int>{1, 1}));
}

TEST_F(TerminalText, WhatTheCharsetLacksIsTransliteratedOrAQuestionMark)
{
    const auto chars = ToTerminalChars(U"a\u201Cb\u201D\u4E2D", Open("ASCII//TRANSLIT"), true);
    EXPECT_EQ(Bytes(chars), "a|\"|b|\"|?|");
    EXPECT_EQ(Widths(chars), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(TerminalText, WithoutAConverterOnlyAsciiShows)
{
    const auto chars = ToTerminalChars(U"aД", reinterpret_cast<iconv_t>(-1), true);
    EXPECT_EQ(Bytes(chars), "a|?|");
}

TEST_F(TerminalText, CharsetOpensByName)
{
    struct Case {
        const char *codeset;
        bool eightBitControls;
        std::string bytes; // of "Д"
    };
    const Case cases[] = {{"UTF-8", false, "\xD0\x94"}, {"KOI8-R", true, "\xE4"}, {"NO-SUCH-CHARSET", true, "?"}};
    for (const Case &c : cases) {
        TerminalCharset charset = OpenTerminalCharset(c.codeset);
        EXPECT_EQ(charset.eightBitControls, c.eightBitControls) << c.codeset;
        EXPECT_EQ(ToTerminalChar(U'Д', charset).bytes, c.bytes) << c.codeset;
        EXPECT_EQ(ToTerminalChar(U'a', charset).bytes, "a") << c.codeset;
        CloseTerminalCharset(charset);
    }
}

TEST_F(TerminalText, NoControlCharacterReachesTheTerminal)
{
    // ESC, DEL, and CSI and NEL as C1 characters, which UTF-8 terminals obey.
    const auto chars = ToTerminalChars(U"\x1b[2J\x7f\u009b\u0085\x07", Open("UTF-8"));
    EXPECT_EQ(Bytes(chars), "?|[|2|J|?|?|?|?|");
}

struct EightBitCase {
    const char *name;
    const char *charset;
    std::u32string text;
    std::string bytes;
};

void PrintTo(const EightBitCase &c, std::ostream *os)
{
    *os << c.name;
}

class EightBitTerminal : public TerminalText, public testing::WithParamInterface<EightBitCase> {};

// Letters whose bytes in an 8-bit charset are C1 controls (NEL, CSI, OSC)
// must not reach a terminal that obeys them; the rest of the upper half is
// the charset's own letters.
TEST_P(EightBitTerminal, GetsNoC1ControlByte)
{
    const EightBitCase &c = GetParam();
    EXPECT_EQ(Bytes(ToTerminalChars(c.text, Open(c.charset), true)), c.bytes);
}

const EightBitCase eightBitCases[] = {
    {"Windows-1251 ellipsis is NEL", "CP1251//TRANSLIT", U"a\u2026b", "a|?|b|"},
    {"Windows-1251 single guillemet is CSI", "CP1251//TRANSLIT", U"\u203A2J", "?|2|J|"},
    {"Windows-1251 letters of 0x80-0x9F", "CP1251//TRANSLIT", U"ЂЃќ", "?|?|?|"},
    {"Windows-1251 letters above 0x9F stay", "CP1251//TRANSLIT", U"Да", "\xC4|\xE0|"},
    {"KOI8-R box drawing is 0x80", "KOI8-R//TRANSLIT", U"\u2500\u2502", "?|?|"},
    {"ISO 8859-5 letters", "ISO-8859-5//TRANSLIT", U"Дa", "\xB4|a|"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EightBitTerminal, testing::ValuesIn(eightBitCases));

TEST_F(TerminalText, Utf8TerminalKeepsItsCharactersWithC1Bytes)
{
    // In UTF-8, 0x80-0x9F are continuation bytes, not controls: "…" and "Ђ"
    // hold them and must stay.
    EXPECT_EQ(Bytes(ToTerminalChars(U"\u2026\u0402", Open("UTF-8"))), "\xE2\x80\xA6|\xD0\x82|");
}

TEST_F(TerminalText, BidirectionalControlsAreShownAsQuestionMarks)
{
    const auto chars = ToTerminalChars(U"a\u202Eb\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069c\u200F",
                                       Open("UTF-8"));
    EXPECT_EQ(Bytes(chars), "a|?|b|?|?|?|?|?|?|?|?|c|\xE2\x80\x8F|");
}

TEST_F(TerminalText, LinesAreWrappedByColumnsAndCharactersStayWhole)
{
    // "Удалить" in UTF-8, two bytes a letter, one column each, then a wide
    // character that takes two of the three columns.
    TerminalCharset charset = {Open("UTF-8"), false, {}};
    const std::vector<std::string> lines = TerminalLines(U"Удалить 中中", 3, charset);
    const std::vector<std::string> expected = {"\xD0\xA3\xD0\xB4\xD0\xB0", "\xD0\xBB\xD0\xB8\xD1\x82",
                                               "\xD1\x8C", "\xE4\xB8\xAD", "\xE4\xB8\xAD"};
    EXPECT_EQ(lines, expected);
}

TEST_F(TerminalText, LinesAreInTheTerminalsCharset)
{
    TerminalCharset charset = {Open("KOI8-R//TRANSLIT"), true, {}};
    const std::vector<std::string> lines = TerminalLines(U"Да\nнет", 10, charset);
    EXPECT_EQ(lines, (std::vector<std::string>{"\xE4\xC1", "\xCE\xC5\xD4"}));
}

} // namespace
