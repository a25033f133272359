#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "narrow_text.h"

namespace {

struct DecodeCase {
    const char *name;
    const char *narrow;
    const char *utf8;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class NarrowText : public testing::TestWithParam<DecodeCase> {};

TEST_P(NarrowText, IsShownAsUtf8)
{
    EXPECT_EQ(NarrowToUtf8(GetParam().narrow), GetParam().utf8);
}

const DecodeCase decodeCases[] = {
    {"empty", "", ""},
    {"ASCII", "Proceed?\t100%", "Proceed?\t100%"},
    {"valid UTF-8 stays", "\xD0\xA1\xD0\xBE\xD0\xBE\xD0\xB1\xD1\x89\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5", "Сообщение"},
    {"CJK UTF-8 stays", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "日本語"},
    {"four-byte UTF-8 stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"caption bytes read as Windows-1251", "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5", "Сообщение"},
    {"Windows-1251 text with ASCII", "\xD3\xE4\xE0\xEB\xE8\xF2\xFC file?", "Удалить file?"},
    {"one bad byte makes the whole text Windows-1251", "\xD0\x94 \xC4", "Р” Д"},
    {"overlong form is not UTF-8", "\xC0\xAF", "АЇ"},
    {"surrogate is not UTF-8", "\xED\xA0\x80", "н\u00A0Ђ"},
    {"past U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", "фђЂЂ"},
    {"cut sequence at the end is not UTF-8", "ok \xD0", "ok Р"},
    {"byte without a Windows-1251 character", "a\x98" "b\xC0", "a\xEF\xBF\xBD" "bА"},
};
INSTANTIATE_TEST_SUITE_P(Decoding, NarrowText, testing::ValuesIn(decodeCases));

TEST_P(NarrowText, DecodesToTheSameCharacters)
{
    std::string utf8;
    for (char32_t ch : NarrowToText(GetParam().narrow))
        AppendUtf8(utf8, ch);
    EXPECT_EQ(utf8, GetParam().utf8);
}

struct Utf8Case {
    const char *name;
    std::string bytes;
    char32_t ch;
    std::size_t length; // 0: not UTF-8
};

void PrintTo(const Utf8Case &c, std::ostream *os)
{
    *os << c.name;
}

class Utf8Sequence : public testing::TestWithParam<Utf8Case> {};

// On a buffer of exactly the bytes, so that a read past them is caught.
TEST_P(Utf8Sequence, IsDecodedOrRefused)
{
    const Utf8Case &c = GetParam();
    std::vector<unsigned char> bytes(c.bytes.begin(), c.bytes.end());
    std::size_t length = 99;
    const char32_t ch = DecodeUtf8(bytes.data(), bytes.data() + bytes.size(), &length);
    EXPECT_EQ(length, c.length);
    if (c.length) {
        EXPECT_EQ(ch, c.ch);
    }
}

const Utf8Case utf8Cases[] = {
    {"ASCII", "a", U'a', 1},
    {"two bytes", "\xD0\x94", U'Д', 2},
    {"three bytes", "\xE4\xB8\xAD", U'中', 3},
    {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
    {"the last code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
    {"stray continuation byte", "\x80", 0, 0},
    {"C0 and C1 never lead", "\xC1\xBF", 0, 0},
    {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
    {"surrogate", "\xED\xA0\x80", 0, 0},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"F5 never leads", "\xF5\x80\x80\x80", 0, 0},
    {"cut at the end", "\xE4\xB8", 0, 0},
    {"bad third byte", "\xE4\xB8\x41", 0, 0},
    {"bad fourth byte", "\xF0\x9F\x98\xC0", 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Sequence, testing::ValuesIn(utf8Cases));

TEST(NarrowTextSize, LongWindows1251TextDecodesWhole)
{
    const std::string text(100 * 1024, '\xE0'); // а
    std::string expected;
    for (int i = 0; i < 100 * 1024; ++i)
        expected += "а";
    EXPECT_EQ(NarrowToUtf8(text.c_str()), expected);
}

} // namespace
