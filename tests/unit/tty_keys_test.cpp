/*
 * Checks the terminal's key parser twice: alone, one call on one byte string, and then in a loop
 * that feeds its keys to the box's key rule until an answer falls. The length a parsed key reports
 * ties the two together: it says how many bytes to step over, and 0 says that the bytes so far are
 * only the start of a key. Whoever calls the parser must then wait for more or call again with the
 * flag that nothing more comes.
 */
#include <string>

#include <gtest/gtest.h>

#include "box_labels.h"
#include "box_state.h"
#include "tty_keys.h"

namespace {

// What a parsed key is, by name: a key of the rule's, "end", "nothing", or
// the character it types.
std::string Named(const TerminalKey &key)
{
    // End of input is a flag beside the key and not one of its kinds, so it has to be looked at
    // before the switch.
    if (key.endOfInput)
        return "end";
    switch (key.key.kind) {
    case KeyPressFocused:
        return "press";
    case KeyFocusNext:
        return "next";
    case KeyFocusPrevious:
        return "previous";
    case KeyEscape:
        return "escape";
    case KeyCopy:
        return "copy";
    case KeyFocusLeft:
        return "left";
    case KeyFocusRight:
        return "right";
    case KeyCharacter:
        break;
    }
    // A character key with typed 0 is one the box has no use for. The cast to char is exact for
    // the ASCII characters the table expects.
    return key.key.typed ? std::string(1, char(key.key.typed)) : "nothing";
}

struct ParseCase {
    const char *name;
    std::string bytes;
    // True once no more bytes will come. It decides what a lone ESC is: length 0 while false, the
    // Escape key of length 1 when true.
    bool complete;
    // As Named() gives it; not compared in rows whose length is 0.
    const char *key;
    // Bytes the key takes from the front, 0 when more are needed.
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
    const TerminalKey key =
        ParseKey(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(), c.complete);
    EXPECT_EQ(key.length, c.length);
    // At length 0 there is no key yet, so its other fields are not looked at.
    if (key.length > 0) {
        EXPECT_EQ(Named(key), c.key);
    }
}

// The lengths matter as much as the names. Delete takes 4 bytes of "\x1b[3~y" and leaves the y to
// be read next, while Alt+y takes both of its bytes, or the y left over would answer Yes. A
// control byte inside a sequence is not swallowed: "\x1b[1\r" gives 3, so the Return still counts.
// In a new row, mind that a hex escape runs on through following hex digits: Alt+a has to be
// written "\x1b" "a".
const ParseCase parseCases[] = {
    {"Return", "\r", false, "press", 1},
    {"line feed as Return", "\n", false, "press", 1},
    {"Return with more behind", "\ry", false, "press", 1},
    {"Tab", "\t", false, "next", 1},
    {"y", "y", false, "y", 1},
    {"Y", "Y", false, "Y", 1},
    {"n", "n", false, "n", 1},
    {"N", "N", false, "N", 1},
    {"Ctrl+D", "\x04", false, "end", 1},
    {"other letter", "x", false, "x", 1},
    {"blank", " ", false, "nothing", 1},
    {"high byte", "\xD0", false, "nothing", 1},
    {"a digit", "7", false, "7", 1},
    {"a control byte", "\x01", false, "nothing", 1},
    {"Right", "\x1b[C", false, "next", 3},
    {"Left", "\x1b[D", false, "previous", 3},
    {"Down", "\x1b[B", false, "next", 3},
    {"Up", "\x1b[A", false, "previous", 3},
    {"Right in application mode", "\x1bOC", false, "next", 3},
    {"Left in application mode", "\x1bOD", false, "previous", 3},
    {"keypad Enter in application mode", "\x1bOM", false, "press", 3},
    {"Shift+Tab", "\x1b[Z", false, "previous", 3},
    {"Ctrl+Right", "\x1b[1;5C", false, "next", 6},
    {"F1 in application mode", "\x1bOP", false, "nothing", 3},
    {"Delete, with a y behind", "\x1b[3~y", false, "nothing", 4},
    {"ESC alone so far", "\x1b", false, "nothing", 0},
    {"ESC alone after the wait", "\x1b", true, "escape", 1},
    {"CSI cut short so far", "\x1b[1;", false, "nothing", 0},
    {"CSI cut short after the wait", "\x1b[1;", true, "nothing", 4},
    {"SS3 cut short after the wait", "\x1bO", true, "nothing", 2},
    {"CSI broken off by a control byte", "\x1b[1\r", false, "nothing", 3},
    {"ESC then ESC", "\x1b\x1b", false, "escape", 1},
    {"ESC then Return", "\x1b\r", false, "escape", 1},
    {"Alt+y is not Yes", "\x1by", false, "nothing", 2},
    {"Alt+n is not No", "\x1bn", false, "nothing", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParsedKey, testing::ValuesIn(parseCases));

// The bytes a terminal sends, read as the box reads them: parsed while they
// come, what is left taken whole once nothing more comes, each key through
// the box's one key rule with the terminal's English labels. "open" while
// the question stays open.
std::string AnswerOf(const std::string &bytes, bool yesNo)
{
    const BoxButtons buttons = yesNo ? ButtonsYesNo : ButtonsOk;
    const BoxLabels labels = LabelsFor("", buttons);
    // Holds the marked button from one key to the next, so it is made once, outside the loop: in
    // "\t\r" the Tab moves the mark to No and the Return then answers No.
    BoxState state = StartState(buttons);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Asked first as if more could follow. For "\x1b" that gives length 0, and the second
        // call, told the input is complete, gives Escape with length 1. The loop moves on only if
        // that second call takes at least one byte.
        TerminalKey key = ParseKey(p + at, bytes.size() - at, false);
        if (key.length == 0)
            key = ParseKey(p + at, bytes.size() - at, true);
        at += key.length;
        // Closed input ends the box without a choice, which is kept apart from "open", where the
        // bytes ran out and the box still waits.
        if (key.endOfInput)
            return "none";
        // The first answer returns at once and leaves the remaining bytes unread, so "ny" is No.
        switch (FollowKey(state, MeaningOfKey(key.key, buttons, labels))) {
        case AnswerOk:
            return "OK";
        case AnswerYes:
            return "Yes";
        case AnswerNo:
            return "No";
        // Leaves the switch only; the loop goes on with the next key.
        case AnswerNone:
            break;
        }
    }
    return "open";
}

struct AnswerCase {
    const char *name;
    bool yesNo;
    std::string bytes;
    // The button's name, "none" after end of input, or "open".
    const char *answer;
};

void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class TerminalAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(TerminalAnswer, IsWhatTheKeysSay)
{
    const AnswerCase &c = GetParam();
    EXPECT_EQ(AnswerOf(c.bytes, c.yesNo), c.answer);
}

// The same key can mean different things to the two boxes: Escape leaves the question open but
// answers the notice with OK, and y and n do nothing on the notice. With two buttons the focus
// wraps, so Shift+Tab from Yes lands on No.
const AnswerCase answerCases[] = {
    {"Return on Yes", true, "\r", "Yes"},
    {"Return on No", true, "\t\r", "No"},
    {"Y while No is marked", true, "\tY", "Yes"},
    {"N while Yes is marked", true, "n", "No"},
    {"arrows then Return", true, "\x1b[C\r", "No"},
    {"there and back", true, "\x1b[C\x1b[D\r", "Yes"},
    {"Shift+Tab comes round", true, "\x1b[Z\r", "No"},
    {"Escape leaves the question open", true, "\x1b", "open"},
    {"end of input on the question", true, "\x04", "none"},
    {"other keys leave it open", true, "xq \x1b[2~", "open"},
    {"keys after the answer are left", true, "ny", "No"},
    {"Alt+y is no answer", true, "\x1by", "open"},
    {"Return on OK", false, "\r", "OK"},
    {"Escape on the notice is OK", false, "\x1b", "OK"},
    {"Y and N on the notice", false, "yn", "open"},
    {"Tab stays on OK", false, "\t\r", "OK"},
    // Were ESC [ C read as Escape then "[C", the notice would answer at the
    // ESC.
    {"a whole sequence, not its first byte", false, "\x1b[C", "open"},
    {"end of input on the notice", false, "\x04", "none"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TerminalAnswer, testing::ValuesIn(answerCases));

} // namespace
