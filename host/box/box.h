#pragma once

// What a box on this host is asked and what it answers, in its own terms:
// user32.cpp turns MessageBoxA's style into BoxButtons and a BoxAnswer back
// into an answer code, so that no box needs the Windows names.

enum BoxButtons { ButtonsOk, ButtonsYesNo };

enum BoxAnswer {
    AnswerNone, // the box could not be shown or was ended without a choice
    AnswerOk,
    AnswerYes,
    AnswerNo
};
