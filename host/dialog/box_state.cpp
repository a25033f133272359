/*
 * Tracks focus, hover and hold in a BoxState that the caller owns, and turns keys and clicks into
 * answers. StartState comes first; keys and releases both end in AnswerOfButton, whose range check
 * turns -1 into AnswerNone.
 */
#include "box_state.h"

BoxState StartState(BoxButtons buttons)
{
    return {buttons, buttons == ButtonsYesNo ? 2 : 1, 0, -1, -1};
}

BoxAnswer AnswerOfButton(const BoxState &state, int index)
{
    if (index < 0 || index >= state.count)
        return AnswerNone;
    if (state.buttons != ButtonsYesNo)
        return AnswerOk;
    return index == 0 ? AnswerYes : AnswerNo;
}

BoxAnswer FollowKey(BoxState &state, const KeyMeaning &meaning)
{
    switch (meaning.effect) {
    case KeyPressesFocused:
        return AnswerOfButton(state, state.focus);
    case KeyMovesFocus:
        // The remainder of a negative number is negative in C++, hence the second step: from focus
        // 0 by -1 with two buttons, -1 + 2 gives 1.
        state.focus = ((state.focus + meaning.value) % state.count + state.count) % state.count;
        return AnswerNone;
    case KeyPressesButton:
        return AnswerOfButton(state, meaning.value);
    case KeyDoesNothing:
    case KeyCopiesBox: // the box copies itself; copying is no answer
        break;
    }
    return AnswerNone;
}

BoxAnswer AnswerOfClose(const BoxState &state)
{
    return state.buttons == ButtonsYesNo ? AnswerNo : AnswerOk;
}

bool HoverButton(BoxState &state, int button)
{
    if (button == state.hovered)
        return false;
    state.hovered = button;
    return true;
}

void PressButton(BoxState &state, int button)
{
    state.pressed = button;
    // No motion may have come before the press.
    state.hovered = button;
    // A press beside the buttons leaves the focus where it was.
    if (button >= 0)
        state.focus = button;
}

BoxAnswer ReleaseButton(BoxState &state, int button)
{
    // Read before it is cleared, as the hold ends wherever the release happens.
    const int pressed = state.pressed;
    state.pressed = -1;
    return pressed >= 0 && button == pressed ? AnswerOfButton(state, pressed) : AnswerNone;
}
