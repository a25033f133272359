/*
 * Turns each case's paragraph into bidi levels as a whole, cuts one line of it into visual runs,
 * and compares those runs, written as short strings, with the table. The runs come in screen order
 * from the left, but the characters inside one stay in the order they are stored, so right-to-left
 * text is marked by its "R:" and not by being reversed. A second table asks the resolved paragraph
 * for its direction alone. The last test stands apart and checks which characters call for a
 * colour glyph.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "narrow_text.h"
#include "text_runs.h"

namespace {

std::string Utf8(const std::u32string &text)
{
    return TextToUtf8(text);
}

// A run as the table writes it: its characters, R when shaped right to left.
std::string Shown(const std::u32string &text, const TextRun &run)
{
    // The run's offsets count from the start of the paragraph, not of the line, so text must be
    // the whole paragraph. The end is exclusive and substr takes a count, hence the subtraction.
    return (run.rtl ? "R:" : "L:") + Utf8(text.substr(run.begin, run.end - run.begin));
}

struct RunCase {
    const char *name;
    std::u32string text;     // one paragraph
    // Offsets into text. In the Hebrew and Latin paragraph of 12 characters, 5 and 12 give the
    // line "abc def".
    std::size_t begin, end;  // the line of it, to the end when end is 0
    std::vector<int> fonts;  // of each character; all 0 when empty
    std::vector<std::string> runs; // from the left to the right
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RunCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.name;
}

class VisualOrder : public testing::TestWithParam<RunCase> {};

TEST_P(VisualOrder, CutsWhereLevelScriptOrFontChange)
{
    const RunCase &c = GetParam();
    std::vector<int> fonts = c.fonts;
    // Pads a short list with font 0, so the array has an entry for each character of the
    // paragraph, as the offsets need.
    fonts.resize(c.text.size(), 0);
    // The whole paragraph is resolved even for a later line. In the override case U+202E stands at
    // 3 and the line is 7 to 12; resolved alone, "ef gh" would come out left to right.
    const BidiParagraph paragraph = ResolveParagraph(c.text.data(), c.text.size());
    std::vector<std::string> got;
    for (const TextRun &run : VisualRuns(paragraph, c.text.data(), c.begin, c.end ? c.end : c.text.size(), fonts.data()))
        got.push_back(Shown(c.text, run));
    EXPECT_EQ(got, c.runs);
}

// A blank goes with the script before it. In "abc שלום def" the second blank and "def" are both
// left to right in one font, yet they are two runs, since the blank follows the Hebrew word.
const RunCase runCases[] = {
    {"Latin, one run", U"Proceed?", 0, 0, {}, {"L:Proceed?"}},
    {"Hebrew alone is shaped right to left", U"שלום", 0, 0, {}, {"R:שלום"}},
    {"Hebrew inside Latin keeps its place", U"abc שלום def", 0, 0, {}, {"L:abc ", "R:שלום", "L: ", "L:def"}},
    {"Latin inside a right-to-left paragraph goes to the left", U"שלום abc", 0, 0, {}, {"L:abc", "R:שלום "}},
    {"two Hebrew words and a Latin one, right to left", U"אב גד ef", 0, 0, {}, {"L:ef", "R:אב גד "}},
    {"numbers in a right-to-left paragraph read left to right", U"שלום 123", 0, 0, {}, {"L:123", "R:שלום "}},
    {"blanks that end the line take the paragraph's level", U"abc שלום  ", 0, 0, {}, {"L:abc ", "R:שלום", "L:  "}},
    {"Arabic is shaped right to left", U"مرحبا بالعالم", 0, 0, {}, {"R:مرحبا بالعالم"}},
    {"a change of script cuts", U"abcДа", 0, 0, {}, {"L:abc", "L:Да"}},
    {"a mark keeps its letter's script", U"e\u0301Д", 0, 0, {}, {"L:e\u0301", "L:Д"}},
    {"blanks and digits first take the script after them", U"12 Да", 0, 0, {}, {"L:12 Да"}},
    {"a change of font cuts", U"abc", 0, 0, {0, 1, 1}, {"L:a", "L:bc"}},
    {"nothing, no runs", U"", 0, 0, {}, {}},
    // A line of a longer paragraph: the levels are the paragraph's, so an
    // embedding begun on the line before still holds, and the line's own
    // blanks at its end still go back to the paragraph's level.
    {"a second line of a right-to-left paragraph", U"שלום abc def", 5, 12, {}, {"L:abc def"}},
    {"an override from the line before", U"ab \u202Ecd ef gh\u202C", 7, 12, {}, {"R:ef gh"}},
    {"a first line's trailing blank", U"שלום abc def", 0, 5, {}, {"R:שלום "}},
};

INSTANTIATE_TEST_SUITE_P(Cases, VisualOrder, testing::ValuesIn(runCases));

struct DirectionCase {
    const char *name;
    std::u32string text;
    bool rtl;
};

void PrintTo(const DirectionCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParagraphDirection : public testing::TestWithParam<DirectionCase> {};

TEST_P(ParagraphDirection, IsThatOfTheFirstStrongCharacter)
{
    const DirectionCase &c = GetParam();
    EXPECT_EQ(ResolveParagraph(c.text.data(), c.text.size()).rtl, c.rtl);
}

// Digits, blanks and punctuation are not strong, so they are passed over: "12 - שלום" is right to
// left by its first letter. With no strong character at all the answer is left to right.
const DirectionCase directionCases[] = {
    {"Latin", U"Proceed?", false},
    {"Hebrew", U"שלום", true},
    {"Arabic", U"مرحبا", true},
    {"Hebrew after digits and blanks", U"12 - שלום", true},
    {"Latin first, then Hebrew", U"ok שלום", false},
    {"Hebrew first, then Latin", U"שלום ok", true},
    {"no strong character", U"12 ?", false},
    {"empty", U"", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParagraphDirection, testing::ValuesIn(directionCases));

TEST(ColourGlyphs, AreForPictographsNotForTextSymbols)
{
    // U+2764 is shown as text by default in Unicode but is wanted in colour here, so the default
    // presentation alone cannot decide.
    for (char32_t ch : {U'\U0001F600', U'\U0001F44D', U'\u2615', U'\u2764', U'\U0001F1FA'})
        EXPECT_TRUE(PrefersColourGlyph(ch)) << std::hex << unsigned(ch);
    // Unicode's Emoji property also covers '1', '#', U+00A9, U+00AE and U+2122, so that property
    // alone would let in too much.
    for (char32_t ch : {U'a', U'1', U'#', U'\u00A9', U'\u00AE', U'\u2122', U'\u2192', U'\u05D0', U'\u200D'})
        EXPECT_FALSE(PrefersColourGlyph(ch)) << std::hex << unsigned(ch);
}

} // namespace
