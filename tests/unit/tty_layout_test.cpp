/*
 * Checks how text is wrapped to a terminal's width, with the column widths written by hand so that
 * no locale or charset takes part. A table fixes the exact breaks, a sweep over many widths checks
 * that lines fit and keep their characters, and a last test uses real multibyte letters. The
 * helper that builds the input and the one that measures the output must agree on the widths.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tty_layout.h"

namespace {

// The text as one character per byte and one column each, but for the marks:
// 'W' stands for a wide character (two columns) and '^' for a combining mark
// (none), '|' for a line break.
std::vector<TerminalChar> Chars(const std::string &text)
{
    std::vector<TerminalChar> out;
    for (const char c : text) {
        // The break is a character of width 0 whose bytes are a newline.
        if (c == '|')
            out.push_back({"\n", 0});
        else
            out.push_back({std::string(1, c), c == 'W' ? 2 : c == '^' ? 0 : 1});
    }
    return out;
}

// Repeats the widths of Chars() for finished lines. It has no case for '|', because breaks have
// become separate lines by then.
int ColumnsOf(const std::string &line)
{
    int columns = 0;
    for (const char c : line)
        columns += c == 'W' ? 2 : c == '^' ? 0 : 1;
    return columns;
}

struct WrapCase {
    const char *name;
    const char *text;
    int columns;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase &c, std::ostream *os)
{
    *os << c.name;
}

class Wrapped : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapped, BreaksWhereTheTerminalWould)
{
    const WrapCase &c = GetParam();
    const std::vector<std::string> lines = WrapForTerminal(Chars(c.text), c.columns);
    EXPECT_EQ(lines, c.lines);
}

// In "one two three" at 9 columns, "one two" takes 7 and the next word would make 13, so the break
// falls on the blank between and the blank goes. Marks cost nothing: "c^d" fills just two columns.
// At 1 column the W cannot fit anywhere, and a line of its own lets the wrapping go on.
const WrapCase wrapCases[] = {
    {"fits", "Delete it?", 10, {"Delete it?"}},
    {"empty", "", 10, {""}},
    {"at the last blank that fits", "one two three", 9, {"one two", "three"}},
    {"a run of blanks at the break goes", "one   two", 5, {"one", "two"}},
    {"blanks that end a line go", "one  |two", 10, {"one", "two"}},
    {"blanks past the edge do not wrap", "one      ", 4, {"one"}},
    {"line breaks kept", "a|b||c", 10, {"a", "b", "", "c"}},
    {"a word wider than the line", "abcdefgh", 3, {"abc", "def", "gh"}},
    {"a long word after a short one", "a bcdefgh", 4, {"a", "bcde", "fgh"}},
    {"indentation stays", "  ab cd", 5, {"  ab", "cd"}},
    {"indentation that fills the line", "      ab", 4, {"", "ab"}},
    {"a wide character is not split", "aaW", 3, {"aa", "W"}},
    {"wide characters two columns each", "WWWW", 5, {"WW", "WW"}},
    {"wider than the terminal: a line of its own", "aWb", 1, {"a", "W", "b"}},
    {"a mark stays with its character", "ab^c", 2, {"ab^", "c"}},
    {"a mark after a break", "abc^d", 2, {"ab", "c^d"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Wrapped, testing::ValuesIn(wrapCases));

TEST(Wrapping, NoLineIsWiderThanTheTerminalAndNothingIsLost)
{
    std::string text;
    // Mixes wide characters, marks and words of 17 letters, which must be split at widths below 17
    // and can stay whole from there on.
    for (int i = 0; i < 200; ++i)
        text += i % 7 == 0 ? "W " : i % 5 == 0 ? "abcdefghijklmnopq " : "ab^c ";
    // Starts at 2 because a W needs two columns; at 1 its line would break the width check.
    for (int columns = 2; columns <= 30; ++columns) {
        std::string joined;
        for (const std::string &line : WrapForTerminal(Chars(text), columns)) {
            EXPECT_LE(ColumnsOf(line), columns) << line;
            joined += line;
        }
        // Blanks at a break are dropped, so they are taken out of both sides. What remains must
        // match in content and order.
        std::string expected;
        for (const char c : text)
            if (c != ' ')
                expected += c;
        std::string kept;
        for (const char c : joined)
            if (c != ' ')
                kept += c;
        EXPECT_EQ(kept, expected) << "at " << columns << " columns";
    }
}

TEST(Wrapping, MultibyteCharactersStayWhole)
{
    // "Удалить" in UTF-8, two bytes a letter, one column each.
    const char *const letters[] = {"\xD0\xA3", "\xD0\xB4", "\xD0\xB0", "\xD0\xBB", "\xD0\xB8", "\xD1\x82", "\xD1\x8C"};
    std::vector<TerminalChar> text;
    for (const char *letter : letters)
        text.push_back({letter, 1});
    // Three columns are six bytes here. Counting bytes instead would break after the first letter
    // and a half.
    const std::vector<std::string> lines = WrapForTerminal(text, 3);
    const std::vector<std::string> expected = {"\xD0\xA3\xD0\xB4\xD0\xB0", "\xD0\xBB\xD0\xB8\xD1\x82", "\xD1\x8C"};
    EXPECT_EQ(lines, expected);
}

} // namespace
