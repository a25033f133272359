#include "tty_keys.h"

namespace {

const unsigned char Esc = 0x1B;

KeyAction CursorKey(unsigned char final)
{
    switch (final) {
    case 'C': // Right
    case 'B': // Down
        return KeyNext;
    case 'D': // Left
    case 'A': // Up
        return KeyPrevious;
    default:
        return KeyIgnored;
    }
}

// ESC [ parameters intermediates final, as ECMA-48 has it.
Key ParseCsi(const unsigned char *bytes, std::size_t size, bool complete)
{
    std::size_t i = 2;
    while (i < size && bytes[i] >= 0x30 && bytes[i] <= 0x3F)
        ++i;
    while (i < size && bytes[i] >= 0x20 && bytes[i] <= 0x2F)
        ++i;
    if (i == size)
        return {KeyIgnored, complete ? size : 0};
    const unsigned char final = bytes[i];
    if (final < 0x40 || final > 0x7E) {
        // Broken off: drop what came, and let the byte that broke it count.
        return {KeyIgnored, i};
    }
    if (final == 'Z')
        return {KeyPrevious, i + 1}; // Shift+Tab
    // Modifiers (ESC [ 1 ; 5 C) still move the same way.
    return {CursorKey(final), i + 1};
}

} // namespace

Key ParseKey(const unsigned char *bytes, std::size_t size, bool complete)
{
    const unsigned char b = bytes[0];
    switch (b) {
    case '\r':
    case '\n':
        return {KeyChoose, 1};
    case '\t':
        return {KeyNext, 1};
    case 'y':
    case 'Y':
        return {KeyYes, 1};
    case 'n':
    case 'N':
        return {KeyNo, 1};
    case 0x04:
        return {KeyEnd, 1};
    case Esc:
        break;
    default:
        return {KeyIgnored, 1};
    }
    if (size == 1)
        return {complete ? KeyEscape : KeyIgnored, complete ? std::size_t(1) : 0};
    const unsigned char next = bytes[1];
    if (next == '[')
        return ParseCsi(bytes, size, complete);
    if (next == 'O') {
        // SS3: the cursor keys in application mode.
        if (size == 2)
            return {KeyIgnored, complete ? std::size_t(2) : 0};
        if (bytes[2] == 'M')
            return {KeyChoose, 3}; // keypad Enter
        return {CursorKey(bytes[2]), 3};
    }
    if (next < 0x20 || next == 0x7F) {
        // Escape, then another key of its own.
        return {KeyEscape, 1};
    }
    // Alt with a key: not one of ours, and not Y or N either.
    return {KeyIgnored, 2};
}

bool ApplyKey(int &selected, bool yesNo, KeyAction action, BoxAnswer &answer)
{
    const int count = yesNo ? 2 : 1;
    switch (action) {
    case KeyChoose:
        answer = !yesNo ? AnswerOk : selected == 0 ? AnswerYes : AnswerNo;
        return true;
    case KeyYes:
    case KeyNo:
        if (!yesNo)
            return false;
        answer = action == KeyYes ? AnswerYes : AnswerNo;
        return true;
    case KeyNext:
        selected = (selected + 1) % count;
        return false;
    case KeyPrevious:
        selected = (selected + count - 1) % count;
        return false;
    case KeyEscape:
        // A question has no safe default to fall back on; a notice has.
        if (yesNo)
            return false;
        answer = AnswerOk;
        return true;
    case KeyEnd:
        answer = AnswerNone;
        return true;
    case KeyIgnored:
        break;
    }
    return false;
}
