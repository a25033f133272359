/*
 * Checks that long runs of zero-width characters are cut to a limit while visible text and line
 * breaks stay. The widths come through a callback, replaced here by a fixed table so that no font
 * is needed. The case table uses a limit of 3, and the last test uses the program's own limit on a
 * very long run.
 */
#include <string>

#include <gtest/gtest.h>

#include "narrow_text.h"
#include "unseen_text.h"

namespace {

// The zero-width space and the combining acute measure 0, as a line break
// does in most fonts; everything else 10.
int TestWidth(char32_t ch, void *)
{
    // The line break measures 0 on purpose: the code under test must know it by its value, or it
    // would be dropped like the others.
    return ch == U'\u200B' || ch == U'\u0301' || ch == U'\n' ? 0 : 10;
}

std::string Utf8(const std::u32string &text)
{
    return TextToUtf8(text);
}

struct UnseenCase {
    const char *name;
    std::u32string text;
    std::u32string expected;
};

void PrintTo(const UnseenCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnseenZeroWidth : public testing::TestWithParam<UnseenCase> {};

TEST_P(UnseenZeroWidth, AreDroppedPastTheRun)
{
    const UnseenCase &c = GetParam();
    // Compared as UTF-8 so that a failure prints text instead of code point numbers.
    EXPECT_EQ(Utf8(DropUnseenZeroWidth(c.text, 3, TestWidth, nullptr)), Utf8(c.expected));
}

// The first characters of a run are the ones kept: of the five mixed ones before x, the first
// three stay. A visible character or a line break sets the count back to zero.
const UnseenCase unseenCases[] = {
    {"plain text stays", U"Go on?", U"Go on?"},
    {"a run up to the limit stays", U"a\u0301\u0301\u0301b", U"a\u0301\u0301\u0301b"},
    {"a longer run is cut to the limit", U"a\u0301\u0301\u0301\u0301\u0301b", U"a\u0301\u0301\u0301b"},
    {"mixed zero-width characters are one run", U"\u200B\u0301\u200B\u0301\u200Bx", U"\u200B\u0301\u200Bx"},
    {"a visible character starts a new run", U"\u0301\u0301\u0301\u0301a\u0301\u0301\u0301\u0301",
     U"\u0301\u0301\u0301a\u0301\u0301\u0301"},
    {"line breaks are never dropped", U"a\u0301\u0301\u0301\n\n\n\nb", U"a\u0301\u0301\u0301\n\n\n\nb"},
    {"a line break starts a new run", U"\u200B\u200B\u200B\u200B\n\u200B\u200B\u200B\u200B",
     U"\u200B\u200B\u200B\n\u200B\u200B\u200B"},
    {"empty", U"", U""},
};

INSTANTIATE_TEST_SUITE_P(Table, UnseenZeroWidth, testing::ValuesIn(unseenCases));

TEST(UnseenZeroWidthRun, OfAnyLengthKeepsOnlyTheLimit)
{
    const std::u32string text = U"a" + std::u32string(200000, U'\u200B') + U"b";
    EXPECT_EQ(DropUnseenZeroWidth(text, MaxZeroWidthRun, TestWidth, nullptr),
              U"a" + std::u32string(MaxZeroWidthRun, U'\u200B') + U"b");
}

} // namespace
