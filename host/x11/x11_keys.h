#pragma once

#include "box.h"
#include "x11_labels.h"

// What a key does to the box, from the keysyms it carries: pure, so that any
// keyboard layout can be tried in a table.

enum KeyKind {
    KeyCharacter,     // anything else: what it types may answer
    KeyPressFocused,  // Return, keypad Enter, Space
    KeyFocusNext,     // Tab, Right, Down
    KeyFocusPrevious, // Shift+Tab, Left, Up
    KeyEscape,
};

// Keysyms as X gives them (KeySym values), with the keymap's groups.
const int MaxKeyGroups = 4;

struct BoxKey {
    KeyKind kind;
    char32_t typed;                 // what the key types in the active group, 0 for nothing
    char32_t groups[MaxKeyGroups];  // what its first level types in each group of the keymap, 0 for nothing
    int groupCount;
};

enum KeyEffect { KeyDoesNothing, KeyPressesFocused, KeyMovesFocus, KeyPressesButton };

struct KeyMeaning {
    KeyEffect effect;
    int value; // the step for KeyMovesFocus, the button's index for KeyPressesButton
};

// The key from its keysym in the active group (as XLookupString gives it,
// Shift and Caps Lock applied), whether Shift is down, and the keysym of its
// first level in each group (XkbKeycodeToKeysym), groupCount of them.
BoxKey KeyFromKeysyms(unsigned long typed, bool shift, const unsigned long *groups, int groupCount);

// What the key does on a box with these buttons and labels:
// - the underlined character of a label, in either case, presses its button;
// - else, on a question, the Latin letter engraved on the key answers as in
//   English: Y Yes, N No. That letter is what it types when it types a Latin
//   letter, else the first Latin letter of its groups, so that the Y key
//   answers Yes under any layout that gives it no word of its own.
KeyMeaning MeaningOfKey(const BoxKey &key, BoxButtons buttons, const BoxLabels &labels);
