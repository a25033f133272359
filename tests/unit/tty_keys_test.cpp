#include <string>

#include <gtest/gtest.h>

#include <windows.h>

#include "tty_keys.h"

namespace {

struct ParseCase {
    const char *name;
    std::string bytes;
    bool complete;
    KeyAction action;
    std::size_t length;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParsedKey : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsedKey, IsTheKeyTheBytesSend)
{
    const ParseCase &c = GetParam();
    const Key key = ParseKey(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(), c.complete);
    EXPECT_EQ(key.length, c.length);
    if (key.length > 0) {
        EXPECT_EQ(key.action, c.action);
    }
}

const ParseCase parseCases[] = {
    {"Return", "\r", false, KeyChoose, 1},
    {"line feed as Return", "\n", false, KeyChoose, 1},
    {"Return with more behind", "\ry", false, KeyChoose, 1},
    {"Tab", "\t", false, KeyNext, 1},
    {"y", "y", false, KeyYes, 1},
    {"Y", "Y", false, KeyYes, 1},
    {"n", "n", false, KeyNo, 1},
    {"N", "N", false, KeyNo, 1},
    {"Ctrl+D", "\x04", false, KeyEnd, 1},
    {"other letter", "x", false, KeyIgnored, 1},
    {"blank", " ", false, KeyIgnored, 1},
    {"high byte", "\xD0", false, KeyIgnored, 1},
    {"Right", "\x1b[C", false, KeyNext, 3},
    {"Left", "\x1b[D", false, KeyPrevious, 3},
    {"Down", "\x1b[B", false, KeyNext, 3},
    {"Up", "\x1b[A", false, KeyPrevious, 3},
    {"Right in application mode", "\x1bOC", false, KeyNext, 3},
    {"Left in application mode", "\x1bOD", false, KeyPrevious, 3},
    {"keypad Enter in application mode", "\x1bOM", false, KeyChoose, 3},
    {"Shift+Tab", "\x1b[Z", false, KeyPrevious, 3},
    {"Ctrl+Right", "\x1b[1;5C", false, KeyNext, 6},
    {"F1 in application mode", "\x1bOP", false, KeyIgnored, 3},
    {"Delete, with a y behind", "\x1b[3~y", false, KeyIgnored, 4},
    {"ESC alone so far", "\x1b", false, KeyIgnored, 0},
    {"ESC alone after the wait", "\x1b", true, KeyEscape, 1},
    {"CSI cut short so far", "\x1b[1;", false, KeyIgnored, 0},
    {"CSI cut short after the wait", "\x1b[1;", true, KeyIgnored, 4},
    {"SS3 cut short after the wait", "\x1bO", true, KeyIgnored, 2},
    {"CSI broken off by a control byte", "\x1b[1\r", false, KeyIgnored, 3},
    {"ESC then ESC", "\x1b\x1b", false, KeyEscape, 1},
    {"ESC then Return", "\x1b\r", false, KeyEscape, 1},
    {"Alt+y is not Yes", "\x1by", false, KeyIgnored, 2},
    {"Alt+n is not No", "\x1bn", false, KeyIgnored, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParsedKey, testing::ValuesIn(parseCases));

// One answer for each key on each box, from each selection.
struct ApplyCase {
    const char *name;
    bool yesNo;
    int selected;
    KeyAction action;
    int answer;
    int selectedAfter;
};

void PrintTo(const ApplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppliedKey : public testing::TestWithParam<ApplyCase> {};

TEST_P(AppliedKey, AnswersOrMovesTheChoice)
{
    const ApplyCase &c = GetParam();
    int selected = c.selected;
    EXPECT_EQ(ApplyKey(selected, c.yesNo, c.action), c.answer);
    EXPECT_EQ(selected, c.selectedAfter);
}

const ApplyCase applyCases[] = {
    {"Return on Yes", true, 0, KeyChoose, IDYES, 0},
    {"Return on No", true, 1, KeyChoose, IDNO, 1},
    {"Y while No is marked", true, 1, KeyYes, IDYES, 1},
    {"N while Yes is marked", true, 0, KeyNo, IDNO, 0},
    {"Next from Yes", true, 0, KeyNext, KeepAsking, 1},
    {"Next from No comes round", true, 1, KeyNext, KeepAsking, 0},
    {"Previous from Yes comes round", true, 0, KeyPrevious, KeepAsking, 1},
    {"Previous from No", true, 1, KeyPrevious, KeepAsking, 0},
    {"Escape leaves the question open", true, 1, KeyEscape, KeepAsking, 1},
    {"end of input on the question", true, 0, KeyEnd, 0, 0},
    {"ignored key on the question", true, 1, KeyIgnored, KeepAsking, 1},
    {"Return on OK", false, 0, KeyChoose, IDOK, 0},
    {"Escape on the notice is OK", false, 0, KeyEscape, IDOK, 0},
    {"Y on the notice", false, 0, KeyYes, KeepAsking, 0},
    {"N on the notice", false, 0, KeyNo, KeepAsking, 0},
    {"Next stays on OK", false, 0, KeyNext, KeepAsking, 0},
    {"Previous stays on OK", false, 0, KeyPrevious, KeepAsking, 0},
    {"end of input on the notice", false, 0, KeyEnd, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppliedKey, testing::ValuesIn(applyCases));

// The bytes a terminal sends, read as the box reads them: parsed while they
// come, what is left taken whole once nothing more comes.
int AnswerOf(const std::string &bytes, bool yesNo)
{
    int selected = 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t at = 0;
    while (at < bytes.size()) {
        Key key = ParseKey(p + at, bytes.size() - at, false);
        if (key.length == 0)
            key = ParseKey(p + at, bytes.size() - at, true);
        at += key.length;
        const int answer = ApplyKey(selected, yesNo, key.action);
        if (answer != KeepAsking)
            return answer;
    }
    return KeepAsking;
}

TEST(KeySequence, ArrowsThenReturnAnswerNo)
{
    EXPECT_EQ(AnswerOf("\x1b[C\r", true), IDNO);
    EXPECT_EQ(AnswerOf("\x1b[C\x1b[D\r", true), IDYES);
    EXPECT_EQ(AnswerOf("\x1b[Z\r", true), IDNO);
}

TEST(KeySequence, TheWholeSequenceIsTakenNotJustItsFirstByte)
{
    // Were ESC [ C read as Escape then "[C", the notice would answer at the ESC
    // and the question would stay on Yes.
    EXPECT_EQ(AnswerOf("\x1b[C", false), KeepAsking);
    EXPECT_EQ(AnswerOf("\x1b[C\r", true), IDNO);
}

TEST(KeySequence, KeysAfterTheAnswerAreLeft)
{
    EXPECT_EQ(AnswerOf("ny", true), IDNO);
    EXPECT_EQ(AnswerOf("xq \x1b[2~y", true), IDYES);
}

} // namespace
