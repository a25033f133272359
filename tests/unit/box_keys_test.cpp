// The one key rule and the state it moves, as every box uses them: keys in
// the rule's own terms (what they type, what their groups engrave), whatever
// window system or terminal sent them.
#include <gtest/gtest.h>

#include "box_keys.h"
#include "box_labels.h"
#include "box_state.h"

namespace {

// The engravings go in through groupCount in the order given, and the table lists the Latin one
// before the Cyrillic one. With no list, the key only types its character.
BoxKey Typed(char32_t typed, std::initializer_list<char32_t> groups = {})
{
    BoxKey key = CharacterKey(typed);
    for (const char32_t g : groups)
        key.groups[key.groupCount++] = g;
    return key;
}

// Starts from a key that types character 0 and then replaces its kind, so a Tab, Return or Escape
// brings no letter that could match a label.
BoxKey Kind(KeyKind kind)
{
    BoxKey key = CharacterKey(0);
    key.kind = kind;
    return key;
}

// One sequence of keys on a fresh box. Focus is a button index: 0 is Yes, or OK on a notice, and 1
// is No.
struct StateCase {
    const char *name;
    const char *locale;
    BoxButtons buttons;
    std::vector<BoxKey> keys; // in turn; the last one's answer is checked
    BoxAnswer answer;
    int focus; // after the keys
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeysOnABox : public testing::TestWithParam<StateCase> {};

// One state lives through the whole sequence, so an earlier key can change what a later one does:
// Tab moves the focus from 0 to 1, and the Return after it then answers No.
TEST_P(KeysOnABox, AnswerOrMoveTheFocusAsTheRuleSays)
{
    const StateCase &c = GetParam();
    const BoxLabels labels = LabelsFor(c.locale, c.buttons);
    BoxState state = StartState(c.buttons);
    BoxAnswer answer = AnswerNone;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        // MeaningOfKey is given no state, so it can't depend on the focus; FollowKey takes that
        // meaning and applies it to the state.
        answer = FollowKey(state, MeaningOfKey(c.keys[i], c.buttons, labels));
        if (i + 1 < c.keys.size()) {
            // The next pass overwrites the answer, so a key that answered too soon would go
            // unnoticed without this check.
            ASSERT_EQ(answer, AnswerNone) << "key " << i << " answered early";
        }
    }
    // Focus is checked even when there is an answer: Tab then Y expects Yes with the focus still
    // on 1, so a letter answers without moving it.
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(state.focus, c.focus);
}

// The same key shows the order of the rule. Typing н with engravings y and н is No in Russian,
// because н is the underlined letter of Нет. In the C locale no label underlines н, so the
// engraving y decides and the answer is Yes.
const StateCase stateCases[] = {
    {"Return on the default button is Yes", "C", ButtonsYesNo, {Kind(KeyPressFocused)}, AnswerYes, 0},
    {"Tab then Return is No", "C", ButtonsYesNo, {Kind(KeyFocusNext), Kind(KeyPressFocused)}, AnswerNo, 1},
    {"the focus wraps forward", "C", ButtonsYesNo, {Kind(KeyFocusNext), Kind(KeyFocusNext)}, AnswerNone, 0},
    {"the focus wraps back", "C", ButtonsYesNo, {Kind(KeyFocusPrevious)}, AnswerNone, 1},
    {"Y answers Yes whatever the focus", "C", ButtonsYesNo, {Kind(KeyFocusNext), Typed(U'Y')}, AnswerYes, 1},
    {"N answers No", "C", ButtonsYesNo, {Typed(U'n')}, AnswerNo, 0},
    {"Escape is no answer to a question", "C", ButtonsYesNo, {Kind(KeyEscape)}, AnswerNone, 0},
    {"another letter is no answer", "C", ButtonsYesNo, {Typed(U'a', {U'a'})}, AnswerNone, 0},
    {"a key of no character is no answer", "C", ButtonsYesNo, {Typed(0)}, AnswerNone, 0},
    {"Escape is OK on a notice", "C", ButtonsOk, {Kind(KeyEscape)}, AnswerOk, 0},
    {"Tab stays on OK", "C", ButtonsOk, {Kind(KeyFocusNext), Kind(KeyPressFocused)}, AnswerOk, 0},
    {"Y is nothing on a notice", "C", ButtonsOk, {Typed(U'y', {U'y'})}, AnswerNone, 0},
    // The underlined letter first, in the user's language, then the engraving.
    {"Russian: Д is Yes", "ru_RU.UTF-8", ButtonsYesNo, {Typed(U'д', {U'l', U'д'})}, AnswerYes, 0},
    {"Russian: capital Д too", "ru_RU.UTF-8", ButtonsYesNo, {Typed(U'Д', {U'l', U'д'})}, AnswerYes, 0},
    {"Russian: Н on the Y key is No, not Yes", "ru_RU.UTF-8", ButtonsYesNo, {Typed(U'н', {U'y', U'н'})}, AnswerNo,
     0},
    {"Russian: Ф on the A key is nothing", "ru_RU.UTF-8", ButtonsYesNo, {Typed(U'ф', {U'a', U'ф'})}, AnswerNone, 0},
    {"English, Cyrillic group: the Y key is Yes", "C", ButtonsYesNo, {Typed(U'н', {U'y', U'н'})}, AnswerYes, 0},
    {"English, Cyrillic group: Д is nothing", "C", ButtonsYesNo, {Typed(U'д', {U'l', U'д'})}, AnswerNone, 0},
    {"de layout: the key that types Z is no Yes", "C", ButtonsYesNo, {Typed(U'z', {U'z'})}, AnswerNone, 0},
    {"Kazakh: Ж is No", "kk_KZ.UTF-8", ButtonsYesNo, {Typed(U'ж')}, AnswerNo, 0},
};

// Cases are numbered by their place in the array, so a row inserted in the middle shifts the test
// names after it.
INSTANTIATE_TEST_SUITE_P(Table, KeysOnABox, testing::ValuesIn(stateCases));

// A click is a press and a release on the same button; a release elsewhere,
// or one with no press before it, answers nothing.
TEST(Pointer, OnlyAReleaseOnThePressedButtonAnswers)
{
    BoxState state = StartState(ButtonsYesNo);
    PressButton(state, 1);
    EXPECT_EQ(state.focus, 1) << "a press focuses its button";
    EXPECT_EQ(ReleaseButton(state, 1), AnswerNo);

    PressButton(state, 0);
    // This release answers nothing but still ends the hold, which is why the second release on the
    // same button gives nothing either.
    EXPECT_EQ(ReleaseButton(state, 1), AnswerNone) << "released on the other button";
    EXPECT_EQ(ReleaseButton(state, 1), AnswerNone) << "nothing held any more";

    // Index -1 stands for a place outside the buttons. Focus is 0 here because of the press on Yes
    // above.
    PressButton(state, -1);
    EXPECT_EQ(state.focus, 0) << "a press outside the buttons keeps the focus";
    EXPECT_EQ(ReleaseButton(state, 0), AnswerNone) << "pressed outside, released on Yes";

    BoxState notice = StartState(ButtonsOk);
    PressButton(notice, 0);
    EXPECT_EQ(ReleaseButton(notice, 0), AnswerOk);
}

TEST(Pointer, HoverChangesOnlyWhenTheButtonDoes)
{
    BoxState state = StartState(ButtonsYesNo);
    // A fresh state has no button under the pointer, so -1 is no change. Each later call is
    // compared with what the one before it left, so the order of these lines matters.
    EXPECT_FALSE(HoverButton(state, -1));
    EXPECT_TRUE(HoverButton(state, 0));
    EXPECT_FALSE(HoverButton(state, 0));
    EXPECT_TRUE(HoverButton(state, -1));
}

TEST(Answers, CloseIsNoOrOkAndEveryButtonGivesItsOwn)
{
    // One index means different things by box: 0 is Yes on the question and OK on the notice.
    const BoxState question = StartState(ButtonsYesNo), notice = StartState(ButtonsOk);
    EXPECT_EQ(AnswerOfClose(question), AnswerNo);
    EXPECT_EQ(AnswerOfClose(notice), AnswerOk);
    EXPECT_EQ(AnswerOfButton(question, 0), AnswerYes);
    EXPECT_EQ(AnswerOfButton(question, 1), AnswerNo);
    EXPECT_EQ(AnswerOfButton(notice, 0), AnswerOk);
    // A reader's press on a button the box does not have answers nothing.
    EXPECT_EQ(AnswerOfButton(notice, 1), AnswerNone);
    EXPECT_EQ(AnswerOfButton(question, -1), AnswerNone);
}

} // namespace
