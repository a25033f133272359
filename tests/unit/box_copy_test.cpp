/*
 * Checks the text made from a message box, and its conversion to Latin-1, byte for byte. The copy
 * tests go through one helper, which converts the text, picks the labels for a locale and returns
 * the bytes as a string. Tables drive the layout and Latin-1 tests, while overlong text is built
 * in a loop and checked by its parts, since where it is cut depends on MaxCopiedBytes.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "box_copy.h"
#include "narrow_text.h"

namespace {

std::string Copied(const char *caption, const char *text, const char *locale, BoxButtons buttons,
                   const char *lineEnd)
{
    // One buffer serves all calls, so the result leaves as a string of its own that the next call
    // cannot overwrite.
    static CopiedBox copy;
    CopyOfBox(copy, caption, NarrowToText(text), LabelsFor(locale, buttons), lineEnd);
    return std::string(copy.bytes, copy.size);
}

struct CopyCase {
    const char *name;
    const char *caption, *text, *locale;
    BoxButtons buttons;
    const char *lineEnd;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CopyCase; without it a failure shows the struct's raw bytes.
void PrintTo(const CopyCase &c, std::ostream *os)
{
    *os << c.name;
}

class Copy : public testing::TestWithParam<CopyCase> {};

TEST_P(Copy, IsWindowsLayout)
{
    const CopyCase &c = GetParam();
    EXPECT_EQ(Copied(c.caption, c.text, c.locale, c.buttons, c.lineEnd), c.expected);
}

// Three spaces follow each label, the last one too, and an empty caption or text still takes up
// its line.
const CopyCase copyCases[] = {
    {"a question, on Windows", "Caption", "Text", "C", ButtonsYesNo, "\r\n",
     "---------------------------\r\nCaption\r\n---------------------------\r\nText\r\n"
     "---------------------------\r\nYes   No   \r\n---------------------------\r\n"},
    {"a notice, here", "Сообщение", "Готово.", "C", ButtonsOk, "\n",
     "---------------------------\nСообщение\n---------------------------\nГотово.\n"
     "---------------------------\nOK   \n---------------------------\n"},
    {"the labels of the language, without their marks", "C", "?", "ru_RU.UTF-8", ButtonsYesNo, "\n",
     "---------------------------\nC\n---------------------------\n?\n"
     "---------------------------\nДа   Нет   \n---------------------------\n"},
    {"the text's own lines and tabs as they are", "C", "one\ntwo\tthree", "C", ButtonsOk, "\n",
     "---------------------------\nC\n---------------------------\none\ntwo\tthree\n"
     "---------------------------\nOK   \n---------------------------\n"},
    {"an empty text and caption", "", "", "C", ButtonsOk, "\n",
     "---------------------------\n\n---------------------------\n\n"
     "---------------------------\nOK   \n---------------------------\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, Copy, testing::ValuesIn(copyCases));

// A text too long for the copy loses its end, never the buttons, and is cut
// between characters.
TEST(Copy, LongTextIsCutAtACharacterAndKeepsTheButtons)
{
    // These take 1, 2, 3 and 4 bytes in UTF-8, so the limit can fall inside a character.
    for (const char *unit : {"a", "д", "€", "😀"}) {
        std::string text;
        while (text.size() < 2 * MaxCopiedBytes)
            text += unit;
        const std::string copy = Copied("C", text.c_str(), "C", ButtonsYesNo, "\n");
        EXPECT_LE(copy.size(), MaxCopiedBytes) << unit;
        // Backing up to a character's start gives up at most 3 bytes, as the longest unit has 4.
        EXPECT_GT(copy.size(), MaxCopiedBytes - 4) << unit;
        const std::string tail = "\n---------------------------\nYes   No   \n---------------------------\n";
        // A shorter copy would make the unsigned subtraction below wrap round and substr throw.
        ASSERT_GT(copy.size(), tail.size());
        EXPECT_EQ(copy.substr(copy.size() - tail.size()), tail) << unit;
        // What is left of the text is whole characters of it.
        const std::string head = "---------------------------\nC\n---------------------------\n";
        const std::string kept = copy.substr(head.size(), copy.size() - head.size() - tail.size());
        EXPECT_EQ(kept.size() % std::strlen(unit), 0u) << unit;
        // The right length could still hide a run that starts mid-character, so the conversion
        // must also leave it unchanged.
        EXPECT_EQ(NarrowToUtf8(kept.c_str()), kept) << unit;
    }
}

struct Latin1Case {
    const char *name;
    std::string utf8, expected;
};

class Latin1 : public testing::TestWithParam<Latin1Case> {};

TEST_P(Latin1, HasQuestionMarksForWhatItCannotHold)
{
    const Latin1Case &c = GetParam();
    // Latin1Of is not told this size, so a new case's result must fit in 64 bytes.
    char out[64];
    const std::size_t n = Latin1Of(c.utf8.data(), c.utf8.size(), out);
    EXPECT_EQ(std::string(out, n), c.expected);
}

// The split literals matter: "\xff" would take the b as another hex digit, and two question marks
// before "!" can be read as a trigraph.
const Latin1Case latin1Cases[] = {
    {"ASCII as it is", "Yes   No\n", "Yes   No\n"},
    {"Latin-1 letters as their one byte", "caf\xc3\xa9 \xc3\xbf", "caf\xe9 \xff"},
    {"Cyrillic as question marks, one a character", "Да!", "?" "?!"},
    {"past the BMP as one question mark", "a😀b", "a?b"},
    {"a stray byte as a question mark", "a\xff" "b", "a?b"},
    {"a cut sequence at the end", "a\xd0", "a?"},
    {"a zero byte kept", std::string("a\0b", 3), std::string("a\0b", 3)},
};

INSTANTIATE_TEST_SUITE_P(Table, Latin1, testing::ValuesIn(latin1Cases));

} // namespace
