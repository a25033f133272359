#include <string>

#include <gtest/gtest.h>

#include "box.h"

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

TEST(NarrowTextSize, LongWindows1251TextDecodesWhole)
{
    const std::string text(100 * 1024, '\xE0'); // а
    std::string expected;
    for (int i = 0; i < 100 * 1024; ++i)
        expected += "а";
    EXPECT_EQ(NarrowToUtf8(text.c_str()), expected);
}

} // namespace
