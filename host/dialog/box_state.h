#pragma once

#include "box.h"
#include "box_keys.h"

// Which button has the focus, which one the pointer is over or holds, and the
// answer that follows a key, a click or a close: the same for every box.

struct BoxState {
    BoxButtons buttons;
    int count;   // of buttons: 1 or 2
    int focus;   // the focused button; the first, the default one, at first
    int hovered; // the button under the pointer, or -1
    int pressed; // the button under a held mouse button, or -1
};

BoxState StartState(BoxButtons buttons);

// The answer the button at index gives: Yes, No or OK.
BoxAnswer AnswerOfButton(const BoxState &state, int index);

// What a key of that meaning does: the answer it gives, or AnswerNone with
// the focus moved or nothing changed.
BoxAnswer FollowKey(BoxState &state, const KeyMeaning &meaning);

// The box closed by its window's close button or the window manager: No on a
// question, OK on a notice, as Windows' box answers.
BoxAnswer AnswerOfClose(const BoxState &state);

// The pointer over button (-1 for none); whether that changed anything.
bool HoverButton(BoxState &state, int button);

// The mouse button pressed with the pointer over button (-1 for none): that
// button is held and focused.
void PressButton(BoxState &state, int button);

// The mouse button released with the pointer over button (-1 for none): the
// answer of the held button when it is released on that same button, else
// AnswerNone. Nothing is held after.
BoxAnswer ReleaseButton(BoxState &state, int button);
