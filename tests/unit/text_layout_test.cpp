#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grapheme_clusters.h"
#include "narrow_text.h"
#include "text_layout.h"

namespace {

// Every character 10 wide but 'W' (30), a CJK character (20: two terminal
// columns at 10 a column), the combining acute (0) and a tab (to the next
// stop, every 80), with a count of the calls to see that the cost stays
// bounded.
struct Meter {
    int calls;
};

int TestWidth(const std::u32string &text, std::size_t at, int x, void *context)
{
    ++static_cast<Meter *>(context)->calls;
    const char32_t ch = text[at];
    if (ch == U'\t')
        return TabAdvance(x, 80);
    if (ch == U'W')
        return 30;
    if (ch >= U'\u4E00' && ch <= U'\u9FFF')
        return 20;
    if (ch == U'\u0301')
        return 0;
    return 10;
}

int WidthOf(const std::u32string &text)
{
    Meter meter = {0};
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        width += TestWidth(text, i, width, &meter);
    return width;
}

std::string Utf8(const std::u32string &text)
{
    return TextToUtf8(text);
}

struct PrepareCase {
    const char *name;
    std::u32string text;
    char32_t controlShownAs;
    std::u32string expected;
    TabsAs tabs;
};

void PrintTo(const PrepareCase &c, std::ostream *os)
{
    *os << c.name;
}

class PreparedText : public testing::TestWithParam<PrepareCase> {};

TEST_P(PreparedText, IsWhatTheBoxShows)
{
    const PrepareCase &c = GetParam();
    EXPECT_EQ(Utf8(PrepareText(c.text, c.controlShownAs, c.tabs)), Utf8(c.expected));
}

const PrepareCase prepareCases[] = {
    {"plain", U"Proceed?", 0, U"Proceed?", TabsAsBlanks},
    {"Cyrillic and CJK", U"Да 中文", 0, U"Да 中文", TabsAsBlanks},
    {"CR LF is one break", U"a\r\nb", 0, U"a\nb", TabsAsBlanks},
    {"lone CR is a break", U"a\rb", 0, U"a\nb", TabsAsBlanks},
    {"CR at the end", U"a\r", 0, U"a\n", TabsAsBlanks},
    {"LF stays", U"a\n\nb", 0, U"a\n\nb", TabsAsBlanks},
    {"tab to column 8", U"a\tb", 0, U"a       b", TabsAsBlanks},
    {"tab at a tab stop goes a full stop on", U"abcdefgh\tx", 0, U"abcdefgh        x", TabsAsBlanks},
    {"tab first", U"\tx", 0, U"        x", TabsAsBlanks},
    {"tab columns restart after a break", U"ab\ncd\tx", 0, U"ab\ncd      x", TabsAsBlanks},
    {"a CJK character is one column", U"中\tx", 0, U"中       x", TabsAsBlanks},
    {"control characters dropped", U"a\x01\x1b\x7f" U"b\u0085" U"c\u009f", 0, U"abc", TabsAsBlanks},
    {"control characters shown as the box says", U"a\x01\x1b\x7f" U"b\u0085", U'?', U"a???b?", TabsAsBlanks},
    {"a shown control takes a column before a tab", U"\x01\tx", U'?', U"?       x", TabsAsBlanks},
    {"U+00A0 is no control", U"a\u00A0b", U'?', U"a\u00A0b", TabsAsBlanks},
    // For a box that puts its stops in pixels.
    {"a kept tab stays", U"a\tb\t\tc", 0, U"a\tb\t\tc", TabsKept},
    {"a kept tab is no control", U"a\tb", U'?', U"a\tb", TabsKept},
    {"line breaks still made with tabs kept", U"a\r\n\tb\rc", 0, U"a\n\tb\nc", TabsKept},
    {"other controls still go with tabs kept", U"\x01\tx\x1b", 0, U"\tx", TabsKept},
};

INSTANTIATE_TEST_SUITE_P(Cases, PreparedText, testing::ValuesIn(prepareCases));

struct WrapCase {
    const char *name;
    std::u32string text;
    int maxWidth;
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
    // No room taken for an ellipsis: the lines as wrapped.
    const TextLayout layout = LayoutText(c.text, {c.maxWidth, c.maxLines, 0}, TestWidth, &meter);
    std::vector<std::u32string> lines;
    int widest = 0;
    for (const TextLine &line : layout.lines) {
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
    EXPECT_EQ(layout.width, widest);
    EXPECT_EQ(layout.clipped, c.clipped);
}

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
    // The terminal's rules, at 10 a column.
    {"terminal: fits", U"Delete it?", 100, 10, {U"Delete it?"}, false},
    {"terminal: at the last blank that fits", U"one two three", 90, 10, {U"one two", U"three"}, false},
    {"terminal: a run of blanks at the break goes", U"one   two", 50, 10, {U"one", U"two"}, false},
    {"terminal: blanks that end a line go", U"one  \ntwo", 100, 10, {U"one", U"two"}, false},
    {"terminal: blanks past the edge do not wrap", U"one      ", 40, 10, {U"one"}, false},
    {"terminal: a word wider than the line", U"abcdefgh", 30, 10, {U"abc", U"def", U"gh"}, false},
    {"terminal: a long word after a short one", U"a bcdefgh", 40, 10, {U"a", U"bcde", U"fgh"}, false},
    {"terminal: indentation stays", U"  ab cd", 50, 10, {U"  ab", U"cd"}, false},
    {"terminal: indentation that fills the line", U"      ab", 40, 10, {U"", U"ab"}, false},
    {"terminal: a wide character is not split", U"aa中", 30, 10, {U"aa", U"中"}, false},
    {"terminal: wide characters two columns each", U"中中中中", 50, 10, {U"中中", U"中中"}, false},
    {"terminal: wider than the line, a line of its own", U"a中b", 10, 10, {U"a", U"中", U"b"}, false},
    {"terminal: a mark stays with its character", U"ab\u0301c", 20, 10, {U"ab\u0301", U"c"}, false},
    {"terminal: a mark after a break", U"abc\u0301d", 20, 10, {U"ab", U"c\u0301d"}, false},
    // Kept tabs go to stops of the box's units (every 80 here), wherever the
    // text before them ends: so columns line up whatever their letters.
    {"tab: to the stop after narrow letters", U"a\tb", 90, 10, {U"a\tb"}, false},
    {"tab: to the same stop after wide letters", U"WW\tb", 90, 10, {U"WW\tb"}, false},
    {"tab: past a stop goes to the next", U"WWW\tb", 170, 10, {U"WWW\tb"}, false},
    {"tab: from a stop goes a full stop", U"aaaaaaaa\tb", 170, 10, {U"aaaaaaaa\tb"}, false},
    {"tab: a line breaks there like at a blank", U"aaa\tbbbbbbbb", 100, 10, {U"aaa", U"bbbbbbbb"}, false},
    {"tab: a tab that would cross the edge breaks", U"aaaaaaaaa\tb", 100, 10, {U"aaaaaaaaa", U"b"}, false},
    {"tab: tabs that end a line go", U"ab\t\t\nc", 100, 10, {U"ab", U"c"}, false},
    {"tab: stops restart on a new line", U"a\nWW\tb", 90, 10, {U"a", U"WW\tb"}, false},
    {"tab: an indenting tab stays", U"\tab", 100, 10, {U"\tab"}, false},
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
    std::u32string text;
    while (text.size() < 100 * 1024)
        text += GetParam().unit;
    Meter meter = {0};
    const TextLayout layout = LayoutText(text, {200, 10, 10}, TestWidth, &meter);
    EXPECT_EQ(layout.lines.size(), 10u);
    EXPECT_TRUE(layout.clipped);
    // At most 20 characters fit a line, and one more is measured to see it
    // does not; a run of blanks at a break adds a few, and so does making
    // room for the ellipsis on the last line.
    EXPECT_LT(meter.calls, 11 * 30);
}

const HugeCase hugeCases[] = {
    {"words", U"word "},
    {"one long word", U"x"},
    {"only line breaks", U"\n"},
    {"words and breaks", U"ab cd\n"},
    {"wide characters", U"W"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HugeText, testing::ValuesIn(hugeCases));

struct RunCase {
    const char *name;
    std::u32string before, unit, after;
    std::size_t maxLines;
    std::vector<std::u32string> lines; // as shown, the long run left out
};

void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongRun : public testing::TestWithParam<RunCase> {};

// 100 000 characters that cannot show (blanks past the edge, characters of
// no width) cost a few lines' measuring, not their number.
TEST_P(LongRun, IsNotMeasuredThrough)
{
    const RunCase &c = GetParam();
    std::u32string run;
    for (int k = 0; k < 100000; ++k)
        run += c.unit;
    const std::u32string text = c.before + run + c.after;
    Meter meter = {0};
    const int maxWidth = 200;
    const TextLayout layout = LayoutText(text, {maxWidth, c.maxLines, 10}, TestWidth, &meter);
    EXPECT_LE(std::size_t(meter.calls), (c.maxLines + 1) * 4 * (maxWidth + 1) + 1);
    std::vector<std::string> got, expected;
    for (const TextLine &line : layout.lines) {
        std::u32string shown;
        for (std::size_t i = line.begin; i < line.end; ++i)
            if (text[i] != c.unit[0])
                shown += text[i];
        got.push_back(Utf8(shown));
        EXPECT_LE(line.width, maxWidth);
    }
    for (const std::u32string &line : c.lines)
        expected.push_back(Utf8(line));
    EXPECT_EQ(got, expected);
}

const RunCase runCases[] = {
    {"blanks past the edge, then a word", U"ab", U" ", U"cd", 2, {U"ab", U"cd"}},
    {"blanks past the edge, then a break", U"ab", U" ", U"\ncd", 2, {U"ab", U"cd"}},
    {"marks on one letter", U"e", U"\u0301", U"x", 3, {U"e", U"", U""}},
    {"marks, the lines full", U"", U"\u0301", U"", 10, {U"", U"", U"", U"", U"", U"", U"", U"", U"", U""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LongRun, testing::ValuesIn(runCases));

TEST(Wrapping, NoLineIsWiderThanTheLimitAndNothingIsLost)
{
    std::u32string text;
    for (int i = 0; i < 200; ++i)
        text += i % 7 == 0 ? U"中 " : i % 5 == 0 ? U"abcdefghijklmnopq " : U"abe\u0301c ";
    for (int width = 20; width <= 300; width += 10) {
        Meter meter = {0};
        const TextLayout layout = LayoutText(text, {width, std::size_t(-1), 0}, TestWidth, &meter);
        std::u32string kept;
        for (const TextLine &line : layout.lines) {
            const std::u32string shown = text.substr(line.begin, line.end - line.begin);
            EXPECT_LE(WidthOf(shown), width) << Utf8(shown);
            for (char32_t ch : shown)
                if (ch != U' ')
                    kept += ch;
        }
        std::u32string expected;
        for (char32_t ch : text)
            if (ch != U' ')
                expected += ch;
        EXPECT_EQ(Utf8(kept), Utf8(expected)) << "at " << width;
        EXPECT_FALSE(layout.clipped);
    }
}

// Long runs of emoji sequences and of letters with signs, no blank in them,
// each character 10 wide: lines, and the last line made shorter for the
// ellipsis, start and end between grapheme clusters only.
TEST(Wrapping, CutsOnlyBetweenClusters)
{
    const std::u32string units[] = {
        U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",
        U"\U0001F1EB\U0001F1F7",
        U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F",
        U"\u0915\u094D\u0937\u093F",
        U"1\uFE0F\u20E3",
    };
    for (const std::u32string &unit : units) {
        std::u32string text;
        for (int i = 0; i < 60; ++i)
            text += unit;
        std::vector<bool> boundary(text.size() + 1, false);
        for (std::size_t at = 0; at < text.size(); at = ClusterEnd(text.data(), text.size(), at))
            boundary[at] = true;
        boundary[text.size()] = true;
        for (int width = 20; width <= 200; width += 30) {
            for (std::size_t maxLines : {std::size_t(-1), std::size_t(2)}) {
                Meter meter = {0};
                const TextLayout layout =
                    LayoutText(text, {width, maxLines, 10}, TestWidth, &meter, ClusterEnd);
                ASSERT_FALSE(layout.lines.empty());
                for (const TextLine &line : layout.lines) {
                    EXPECT_TRUE(boundary[line.begin] && boundary[line.end])
                        << Utf8(unit) << " at " << width << ": line " << line.begin << ".." << line.end;
                    // A cluster wider than the line has one of its own.
                    if (line.end > ClusterEnd(text.data(), text.size(), line.begin)) {
                        EXPECT_LE(line.width, width) << Utf8(unit) << " at " << width;
                    }
                }
            }
        }
    }
}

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

// The text's second line is past the one line allowed, so the first is the
// last and must leave room for the ellipsis.
TEST_P(Ellipsis, LeavesRoomAfterTheLastLine)
{
    const EllipsisCase &c = GetParam();
    Meter meter = {0};
    const TextLayout layout = LayoutText(c.text + U"\nmore", {c.maxWidth, 1, c.ellipsisWidth}, TestWidth, &meter);
    ASSERT_TRUE(layout.clipped);
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine line = layout.lines[0];
    EXPECT_EQ(line.begin, 0u);
    const std::u32string kept = c.text.substr(0, line.end);
    EXPECT_EQ(Utf8(kept), Utf8(c.kept));
    EXPECT_EQ(line.width, WidthOf(kept));
    // An ellipsis wider than the line is left to overflow alone.
    EXPECT_LE(line.width + c.ellipsisWidth, std::max(c.maxWidth, c.ellipsisWidth));
    // The box is as wide as what it shows, not as the line before it gave way.
    EXPECT_EQ(layout.width, line.width + c.ellipsisWidth);
}

const EllipsisCase ellipsisCases[] = {
    {"room already there", U"abc", 70, 10, U"abc"},
    {"last character gives way", U"abc defg", 80, 10, U"abc def"},
    {"blank before the ellipsis dropped", U"abc defg", 50, 10, U"abc"},
    {"nothing fits", U"abc", 5, 10, U""},
    {"giving way at a blank narrows the line", U"abcdefg hi", 100, 20, U"abcdefg"},
    {"a character wider than the line gives way", U"W", 20, 10, U""},
};

INSTANTIATE_TEST_SUITE_P(Cases, Ellipsis, testing::ValuesIn(ellipsisCases));

} // namespace
