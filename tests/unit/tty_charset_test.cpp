#include <clocale>
#include <iconv.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tty_charset.h"

namespace {

// The widths come from the locale, so each test runs in C.UTF-8, which every
// Debian system has, and puts the locale back.
class TerminalCharset : public testing::Test {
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

TEST_F(TerminalCharset, Utf8TerminalGetsTheCharactersWithTheirColumns)
{
    const auto chars = ToTerminalChars(U"Д\u4E2D\u0301 \n\U0001F600", Open("UTF-8//TRANSLIT"));
    EXPECT_EQ(Bytes(chars), "\xD0\x94|\xE4\xB8\xAD|\xCC\x81| |\n|\xF0\x9F\x98\x80|");
    EXPECT_EQ(Widths(chars), (std::vector<int>{1, 2, 0, 1, 0, 2}));
}

TEST_F(TerminalCharset, EightBitTerminalGetsItsOwnBytes)
{
    // "Да" in KOI8-R; bytes this locale cannot read still take a column.
    const auto chars = ToTerminalChars(U"Да", Open("KOI8-R//TRANSLIT"));
    EXPECT_EQ(Bytes(chars), "\xE4|\xC1|");
    EXPECT_EQ(Widths(chars), (std::vector<int>{1, 1}));
}

TEST_F(TerminalCharset, WhatTheCharsetLacksIsTransliteratedOrAQuestionMark)
{
    const auto chars = ToTerminalChars(U"a\u201Cb\u201D\u4E2D", Open("ASCII//TRANSLIT"));
    EXPECT_EQ(Bytes(chars), "a|\"|b|\"|?|");
    EXPECT_EQ(Widths(chars), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(TerminalCharset, WithoutAConverterOnlyAsciiShows)
{
    const auto chars = ToTerminalChars(U"aД", reinterpret_cast<iconv_t>(-1));
    EXPECT_EQ(Bytes(chars), "a|?|");
}

TEST_F(TerminalCharset, NoControlCharacterReachesTheTerminal)
{
    // ESC, DEL, and CSI and NEL as C1 characters, which UTF-8 terminals obey.
    const auto chars = ToTerminalChars(U"\x1b[2J\x7f\u009b\u0085\x07", Open("UTF-8"));
    EXPECT_EQ(Bytes(chars), "?|[|2|J|?|?|?|?|");
}

} // namespace
