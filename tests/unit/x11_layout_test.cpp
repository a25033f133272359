/*
 * Checks the way from a message in UTF-8 to the lines the box draws. PrepareText decodes it and
 * settles line breaks, tabs and control characters, WrapText cuts the characters into lines no
 * longer than a width, and MakeRoomForEllipsis shortens a line so that an ellipsis fits after it.
 * Lines are half-open ranges into the text they were made from, so that text is needed to read
 * them. Widths come from a callback with a context pointer, here TestWidth with a Meter, which
 * keeps the results independent of fonts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box.h"
#include "x11_layout.h"

namespace {

// Every character 10 pixels wide but 'W' (30) and the combining acute (0),
// with a count of the calls to see that the cost stays bounded.
struct Meter {
    int calls;
};

// The context must point to a Meter, since the call is counted before anything is measured.
int TestWidth(char32_t ch, void *context)
{
    ++static_cast<Meter *>(context)->calls;
    if (ch == U'W')
        return 30;
    if (ch == U'\u0301')
        return 0;
    return 10;
}

int WidthOf(const std::u32string &text)
{
    // A meter of its own, so that checking a width does not add to the calls a test is counting.
    Meter meter = {0};
    int width = 0;
    for (char32_t ch : text)
        width += TestWidth(ch, &meter);
    return width;
}

// Lets a failed comparison print readable text; GoogleTest would show the characters of a
// std::u32string as codes.
std::string Utf8(const std::u32string &text)
{
    std::string out;
    for (char32_t ch : text)
        AppendUtf8(out, ch);
    return out;
}

struct PrepareCase {
    const char *name;
    const char *utf8;
    std::u32string expected;
};

void PrintTo(const PrepareCase &c, std::ostream *os)
{
    *os << c.name;
}

class PreparedText : public testing::TestWithParam<PrepareCase> {};

TEST_P(PreparedText, IsWhatTheBoxDraws)
{
    EXPECT_EQ(Utf8(PrepareText(GetParam().utf8)), Utf8(GetParam().expected));
}

// A tab fills up to the next multiple of 8: after one character it becomes 7 blanks, after eight
// it becomes 8. Bytes that form no character give one U+FFFD each in the overlong and surrogate
// rows, two and three of them. Some literals are split because a hex escape takes in all the hex
// digits that follow: "\xFFb" would be a single escape.
const PrepareCase prepareCases[] = {
    {"plain", "Proceed?", U"Proceed?"},
    {"Cyrillic and CJK decoded", "Да 中文", U"Да 中文"},
    {"four-byte character", "\xF0\x9F\x98\x80", U"\U0001F600"},
    {"CR LF is one break", "a\r\nb", U"a\nb"},
    {"lone CR is a break", "a\rb", U"a\nb"},
    {"CR at the end", "a\r", U"a\n"},
    {"LF stays", "a\n\nb", U"a\n\nb"},
    {"tab to column 8", "a\tb", U"a       b"},
    {"tab at a tab stop goes a full stop on", "abcdefgh\tx", U"abcdefgh        x"},
    {"tab first", "\tx", U"        x"},
    {"tab columns restart after a break", "ab\ncd\tx", U"ab\ncd      x"},
    {"a CJK character is one column", "中\tx", U"中       x"},
    {"control characters dropped", "a\x01\x1b\x7f" "b\xC2\x85" "c", U"abc"},
    {"bad byte", "a\xFF" "b", U"a\uFFFDb"},
    {"cut sequence", "a\xD0", U"a\uFFFD"},
    {"overlong form", "\xC0\xAF", U"\uFFFD\uFFFD"},
    {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PreparedText, testing::ValuesIn(prepareCases));

struct WrapCase {
    const char *name;
    std::u32string text;
    int maxWidth;
    // A limit of 0 is treated as 1.
    std::size_t maxLines;
    std::vector<std::u32string> lines;
    bool clipped;
};

void PrintTo(const WrapCase &c, std::ostream *os)
{
    *os << c.name;
}

class Wrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksAndClips)
{
    const WrapCase &c = GetParam();
    Meter meter = {0};
    const TextLayout layout = WrapText(c.text, c.maxWidth, c.maxLines, TestWidth, &meter);
    std::vector<std::u32string> lines;
    int widest = 0;
    for (const TextLine &line : layout.lines) {
        // These two come before substr, which throws when begin is past the end, and whose length
        // would wrap round if end came before begin.
        ASSERT_LE(line.begin, line.end);
        ASSERT_LE(line.end, c.text.size());
        const std::u32string shown = c.text.substr(line.begin, line.end - line.begin);
        lines.push_back(shown);
        EXPECT_EQ(line.width, WidthOf(shown)) << Utf8(shown);
        // Only a character wider than the line may overflow it, alone.
        if (shown.size() > 1) {
            EXPECT_LE(line.width, c.maxWidth) << Utf8(shown);
        }
        widest = std::max(widest, line.width);
    }
    std::vector<std::string> got, expected;
    for (const std::u32string &line : lines)
        got.push_back(Utf8(line));
    for (const std::u32string &line : c.lines)
        expected.push_back(Utf8(line));
    EXPECT_EQ(got, expected);
    // The width of the widest line, not the limit: 70 for "aaa bbb" and "ccc" wrapped at 75.
    EXPECT_EQ(layout.width, widest);
    EXPECT_EQ(layout.clipped, c.clipped);
}

// With 10 pixels a character, "aaa bbb" takes 70 of 75 and the next blank would make 80, so the
// line ends there and that blank belongs to no line. Five blanks of indentation are 50 in a width
// of 40, which leaves an empty first line. Four blanks and "ab" fill 60 exactly, and the word is
// cut there instead of leaving its indentation alone.
const WrapCase wrapCases[] = {
    {"fits on one line", U"ab cd", 100, 10, {U"ab cd"}, false},
    {"exactly fits", U"aaa bbb", 70, 10, {U"aaa bbb"}, false},
    {"breaks at the last blank that fits", U"aaa bbb ccc", 75, 10, {U"aaa bbb", U"ccc"}, false},
    {"blanks at the break dropped", U"aa    bb", 40, 10, {U"aa", U"bb"}, false},
    {"trailing blanks not counted", U"aaa bbb   ", 70, 10, {U"aaa bbb"}, false},
    {"long word broken", U"abcdefghij", 40, 10, {U"abcd", U"efgh", U"ij"}, false},
    {"long word after a short one", U"ab cdefghijkl", 50, 10, {U"ab", U"cdefg", U"hijkl"}, false},
    {"indentation kept and no place to break", U"    abcdefgh", 60, 10, {U"    ab", U"cdefgh"}, false},
    {"indentation wider than the line", U"     abc", 40, 10, {U"", U"abc"}, false},
    {"line breaks honoured", U"a\nb", 100, 10, {U"a", U"b"}, false},
    {"empty line kept", U"a\n\nb", 100, 10, {U"a", U"", U"b"}, false},
    {"final break makes an empty line", U"a\n", 100, 10, {U"a", U""}, false},
    {"break then wrap", U"aaa\nbbb ccc", 40, 10, {U"aaa", U"bbb", U"ccc"}, false},
    {"empty text is one empty line", U"", 100, 10, {U""}, false},
    {"wide character alone on its line", U"aWb", 20, 10, {U"a", U"W", U"b"}, false},
    {"zero-width character stays with its base", U"abe\u0301", 30, 10, {U"abe\u0301"}, false},
    {"lines past the limit dropped", U"a\nb\nc\nd", 100, 2, {U"a", U"b"}, true},
    {"exactly the limit is not clipped", U"a\nb", 100, 2, {U"a", U"b"}, false},
    {"soft wraps count against the limit", U"aaaa bbbb cccc", 40, 2, {U"aaaa", U"bbbb"}, true},
    {"no lines allowed means one", U"a\nb", 100, 0, {U"a"}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, Wrapping, testing::ValuesIn(wrapCases));

struct HugeCase {
    const char *name;
    std::u32string unit;
};

void PrintTo(const HugeCase &c, std::ostream *os)
{
    *os << c.name;
}

class HugeText : public testing::TestWithParam<HugeCase> {};

// A 100 KiB text costs what ten lines cost, not what the text does.
TEST_P(HugeText, IsClippedAfterLittleMeasuring)
{
    // Whole units are added until there are at least 102400 characters, so the text may end
    // slightly above that.
    std::u32string text;
    while (text.size() < 100 * 1024)
        text += GetParam().unit;
    Meter meter = {0};
    // At 200 pixels a line holds 20 characters of 10, or 6 of 'W'.
    const TextLayout layout = WrapText(text, 200, 10, TestWidth, &meter);
    EXPECT_EQ(layout.lines.size(), 10u);
    EXPECT_TRUE(layout.clipped);
    // At most 20 characters fit a line, and one more is measured to see it
    // does not; a run of blanks at a break adds a few.
    EXPECT_LT(meter.calls, 10 * 30);
}

const HugeCase hugeCases[] = {
    {"words", U"word "},
    {"one long word", U"x"},
    {"only line breaks", U"\n"},
    {"words and breaks", U"ab cd\n"},
    {"wide characters", U"W"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HugeText, testing::ValuesIn(hugeCases));

struct EllipsisCase {
    const char *name;
    std::u32string text;
    int maxWidth;
    int ellipsisWidth;
    std::u32string kept;
};

void PrintTo(const EllipsisCase &c, std::ostream *os)
{
    *os << c.name;
}

class Ellipsis : public testing::TestWithParam<EllipsisCase> {};

TEST_P(Ellipsis, LeavesRoomAfterTheLastLine)
{
    const EllipsisCase &c = GetParam();
    Meter meter = {0};
    // The line handed over spans the whole text and carries its true width, as a line from
    // WrapText would.
    const TextLine whole = {0, c.text.size(), WidthOf(c.text)};
    const TextLine line = MakeRoomForEllipsis(c.text, whole, c.maxWidth, c.ellipsisWidth, TestWidth, &meter);
    EXPECT_EQ(line.begin, 0u);
    const std::u32string kept = c.text.substr(0, line.end);
    EXPECT_EQ(Utf8(kept), Utf8(c.kept));
    EXPECT_EQ(line.width, WidthOf(kept));
    // An ellipsis wider than the line is left to overflow alone.
    EXPECT_LE(line.width + c.ellipsisWidth, std::max(c.maxWidth, c.ellipsisWidth));
}

// "abc def" is 70 wide, so with an ellipsis of 10 in 70 one character goes and 60 + 10 fits. In 50
// only 40 are left: "abc " would fit, but its blank goes too, leaving 30.
const EllipsisCase ellipsisCases[] = {
    {"room already there", U"abc", 70, 10, U"abc"},
    {"last character gives way", U"abc def", 70, 10, U"abc de"},
    {"blank before the ellipsis dropped", U"abc def", 50, 10, U"abc"},
    {"nothing fits", U"abc", 5, 10, U""},
};

INSTANTIATE_TEST_SUITE_P(Cases, Ellipsis, testing::ValuesIn(ellipsisCases));

} // namespace
