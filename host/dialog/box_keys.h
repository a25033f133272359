#pragma once

#include "box.h"
#include "box_labels.h"

// What a key means for the box, whatever sent it: an X server's keysyms, a
// compositor's keymap or a terminal's bytes. Each box turns its key events
// into a BoxKey and leaves the meaning to this one rule: pure, so that any
// keyboard layout can be tried in a table.

enum KeyKind {
    KeyCharacter,     // anything else: what it types may answer
    KeyPressFocused,  // Return, keypad Enter, Space
    KeyFocusNext,     // Tab, Right, Down
    KeyFocusPrevious, // Shift+Tab, Left, Up
    KeyFocusLeft,     // Left, where a box tells it from Up: the row may be mirrored
    KeyFocusRight,    // Right, likewise
    KeyEscape,
    KeyCopy, // Ctrl+C, Ctrl+Insert
};

// The most keyboard groups (layouts) a key is read in.
const int MaxKeyGroups = 4;

struct BoxKey {
    KeyKind kind;
    char32_t typed;                // what the key types in the active group, 0 for nothing
    char32_t groups[MaxKeyGroups]; // what its first level types in each group of the keymap, 0 for nothing
    int groupCount;
};

enum KeyEffect { KeyDoesNothing, KeyPressesFocused, KeyMovesFocus, KeyPressesButton, KeyCopiesBox };

struct KeyMeaning {
    KeyEffect effect;
    int value; // the step for KeyMovesFocus, the button's index for KeyPressesButton
};

// A key that types ch and has no groups to tell of (a terminal's).
BoxKey CharacterKey(char32_t ch);

// What the key does on a box with these buttons and labels:
// - Return and Space press the focused button, Tab and the arrows move the
//   focus (Left and Right the way they point, on a mirrored row too), Escape presses OK on a notice and does nothing on a question;
// - Ctrl+C and Ctrl+Insert copy the box, as Windows' box does, and answer
//   nothing;
// - the underlined character of a label, in either case, presses its button;
// - else, on a question, the Latin letter engraved on the key answers as in
//   English: Y Yes, N No. That letter is what it types when it types a Latin
//   letter, else the first Latin letter of its groups, so that the Y key
//   answers Yes under any layout that gives it no word of its own.
KeyMeaning MeaningOfKey(const BoxKey &key, BoxButtons buttons, const BoxLabels &labels);

// A character as the keys' case folding has it: Latin letters by ASCII, any
// other by libxkbcommon (dialog_libraries.h) where it is loaded; unchanged
// where it is not (the terminal box, which reads no other letters).
char32_t FoldedKeyCharacter(char32_t ch);
