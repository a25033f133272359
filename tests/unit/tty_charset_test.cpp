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

std::vector<TerminalChar> ToTerminalChars(const std::u32string &text, iconv_t toTerminal)
{
    std::vector<TerminalChar> out;
    for (char32_t ch : text)
        out.push_back(ToTerminalChar(ch, toTerminal));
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
    const auto chars = ToTerminalChars(U"Да", Open("KOI8-R//TRANSLIT"));
    EXPECT_EQ(Bytes(chars), "\xE4|\xC1|");
    EXPECT_EQ(Widths(chars), (std::vector<int>{1, 1}));
}

TEST_F(TerminalText, WhatTheCharsetLacksIsTransliteratedOrAQuestionMark)
{
    const auto chars = ToTerminalChars(U"a\u201Cb\u201D\u4E2D", Open("ASCII//TRANSLIT"));
    EXPECT_EQ(Bytes(chars), "a|\"|b|\"|?|");
    EXPECT_EQ(Widths(chars), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(TerminalText, WithoutAConverterOnlyAsciiShows)
{
    const auto chars = ToTerminalChars(U"aД", reinterpret_cast<iconv_t>(-1));
    EXPECT_EQ(Bytes(chars), "a|?|");
}

TEST_F(TerminalText, NoControlCharacterReachesTheTerminal)
{
    // ESC, DEL, and CSI and NEL as C1 characters, which UTF-8 terminals obey.
    const auto chars = ToTerminalChars(U"\x1b[2J\x7f\u009b\u0085\x07", Open("UTF-8"));
    EXPECT_EQ(Bytes(chars), "?|[|2|J|?|?|?|?|");
}

TEST_F(TerminalText, LinesAreWrappedByColumnsAndCharactersStayWhole)
{
    // "Удалить" in UTF-8, two bytes a letter, one column each, then a wide
    // character that takes two of the three columns.
    TerminalCharset charset = {Open("UTF-8"), {}};
    const std::vector<std::string> lines = TerminalLines(U"Удалить 中中", 3, charset);
    const std::vector<std::string> expected = {"\xD0\xA3\xD0\xB4\xD0\xB0", "\xD0\xBB\xD0\xB8\xD1\x82",
                                               "\xD1\x8C", "\xE4\xB8\xAD", "\xE4\xB8\xAD"};
    EXPECT_EQ(lines, expected);
}

TEST_F(TerminalText, LinesAreInTheTerminalsCharset)
{
    TerminalCharset charset = {Open("KOI8-R//TRANSLIT"), {}};
    const std::vector<std::string> lines = TerminalLines(U"Да\nнет", 10, charset);
    EXPECT_EQ(lines, (std::vector<std::string>{"\xE4\xC1", "\xCE\xC5\xD4"}));
}

} // namespace
