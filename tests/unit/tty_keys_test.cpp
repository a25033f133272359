#include <string>

#include <gtest/gtest.h>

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
// What a key did to the question, by name: "open" while it stays open.
std::string Outcome(bool answered, BoxAnswer answer)
{
    if (!answered)
        return "open";
    switch (answer) {
    case AnswerOk:
        return "OK";
    case AnswerYes:
        return "Yes";
    case AnswerNo:
        return "No";
    case AnswerNone:
        break;
    }
    return "none";
}

struct ApplyCase {
    const char *name;
    bool yesNo;
    int selected;
    KeyAction action;
    const char *outcome;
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
    BoxAnswer answer = AnswerNone;
    const bool answered = ApplyKey(selected, c.yesNo, c.action, answer);
    EXPECT_EQ(Outcome(answered, answer), c.outcome);
    EXPECT_EQ(selected, c.selectedAfter);
}

const ApplyCase applyCases[] = {
    {"Return on Yes", true, 0, KeyChoose, "Yes", 0},
    {"Return on No", true, 1, KeyChoose, "No", 1},
    {"Y while No is marked", true, 1, KeyYes, "Yes", 1},
    {"N while Yes is marked", true, 0, KeyNo, "No", 0},
    {"Next from Yes", true, 0, KeyNext, "open", 1},
    {"Next from No comes round", true, 1, KeyNext, "open", 0},
    {"Previous from Yes comes round", true, 0, KeyPrevious, "open", 1},
    {"Previous from No", true, 1, KeyPrevious, "open", 0},
    {"Escape leaves the question open", true, 1, KeyEscape, "open", 1},
    {"end of input on the question", true, 0, KeyEnd, "none", 0},
    {"ignored key on the question", true, 1, KeyIgnored, "open", 1},
    {"Return on OK", false, 0, KeyChoose, "OK", 0},
    {"Escape on the notice is OK", false, 0, KeyEscape, "OK", 0},
    {"Y on the notice", false, 0, KeyYes, "open", 0},
    {"N on the notice", false, 0, KeyNo, "open", 0},
    {"Next stays on OK", false, 0, KeyNext, "open", 0},
    {"Previous stays on OK", false, 0, KeyPrevious, "open", 0},
    {"end of input on the notice", false, 0, KeyEnd, "none", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppliedKey, testing::ValuesIn(applyCases));

// The bytes a terminal sends, read as the box reads them: parsed while they
// come, what is left taken whole once nothing more comes.
std::string AnswerOf(const std::string &bytes, bool yesNo)
{
    int selected = 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t at = 0;
    while (at < bytes.size()) {
        Key key = ParseKey(p + at, bytes.size() - at, false);
        if (key.length == 0)
            key = ParseKey(p + at, bytes.size() - at, true);
        at += key.length;
        BoxAnswer answer = AnswerNone;
        if (ApplyKey(selected, yesNo, key.action, answer))
            return Outcome(true, answer);
    }
    return "open";
}

TEST(KeySequence, ArrowsThenReturnAnswerNo)
{
    EXPECT_EQ(AnswerOf("\x1b[C\r", true), "No");
    EXPECT_EQ(AnswerOf("\x1b[C\x1b[D\r", true), "Yes");
    EXPECT_EQ(AnswerOf("\x1b[Z\r", true), "No");
}

TEST(KeySequence, TheWholeSequenceIsTakenNotJustItsFirstByte)
{
    // Were ESC [ C read as Escape then "[C", the notice would answer at the ESC
    // and the question would stay on Yes.
    EXPECT_EQ(AnswerOf("\x1b[C", false), "open");
    EXPECT_EQ(AnswerOf("\x1b[C\r", true), "No");
}

TEST(KeySequence, KeysAfterTheAnswerAreLeft)
{
    EXPECT_EQ(AnswerOf("ny", true), "No");
    EXPECT_EQ(AnswerOf("xq \x1b[2~y", true), "Yes");
}

} // namespace
