#pragma once

#include <cstddef>

#include "box.h"

// What the terminal box makes of the bytes a key sends, apart from the
// terminal itself.

enum KeyAction {
    KeyIgnored,
    KeyChoose,   // Return: the current choice
    KeyYes,      // Y or y
    KeyNo,       // N or n
    KeyNext,     // Tab, Right, Down
    KeyPrevious, // Shift+Tab, Left, Up
    KeyEscape,   // a lone ESC
    KeyEnd       // Ctrl+D: end of input, as a cooked terminal would have it
};

struct Key {
    KeyAction action;
    std::size_t length; // bytes taken; 0 when they only begin a key
};

// The first key in bytes[0, size), size at least 1. An ESC may begin an
// escape sequence, so until complete says that nothing more is coming soon,
// an ESC alone or a sequence cut short takes nothing (length 0).
Key ParseKey(const unsigned char *bytes, std::size_t size, bool complete);

// Applies action to the box: yesNo for Yes/No, else a lone OK. selected is the
// index of the marked button (0 Yes or OK, 1 No) and moves with Next and
// Previous. True when the key ends the question, with its answer in answer
// (AnswerNone at the end of input); false while the question stays open.
bool ApplyKey(int &selected, bool yesNo, KeyAction action, BoxAnswer &answer);
