#include "tty_keys.h"

namespace {

const unsigned char Esc = 0x1B;

TerminalKey Kind(KeyKind kind, std::size_t length)
{
    BoxKey key = CharacterKey(0);
    key.kind = kind;
    return {key, false, length};
}

// A key of none of ours that takes length bytes.
TerminalKey Nothing(std::size_t length)
{
    return {CharacterKey(0), false, length};
}

TerminalKey CursorKey(unsigned char final, std::size_t length)
{
    switch (final) {
    case 'C': // Right
    case 'B': // Down
        return Kind(KeyFocusNext, length);
    case 'D': // Left
    case 'A': // Up
        return Kind(KeyFocusPrevious, length);
    default:
        return Nothing(length);
    }
}

// ESC [ parameters intermediates final, as ECMA-48 has it.
TerminalKey ParseCsi(const unsigned char *bytes, std::size_t size, bool complete)
{
    std::size_t i = 2;
    while (i < size && bytes[i] >= 0x30 && bytes[i] <= 0x3F)
        ++i;
    while (i < size && bytes[i] >= 0x20 && bytes[i] <= 0x2F)
        ++i;
    if (i == size)
        return Nothing(complete ? size : 0);
    const unsigned char final = bytes[i];
    if (final < 0x40 || final > 0x7E) {
        // Broken off: drop what came, and let the byte that broke it count.
        return Nothing(i);
    }
    if (final == 'Z')
        return Kind(KeyFocusPrevious, i + 1); // Shift+Tab
    // Modifiers (ESC [ 1 ; 5 C) still move the same way.
    return CursorKey(final, i + 1);
}

bool Typed(unsigned char b)
{
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

} // namespace

TerminalKey ParseKey(const unsigned char *bytes, std::size_t size, bool complete)
{
    const unsigned char b = bytes[0];
    switch (b) {
    case '\r':
    case '\n':
        return Kind(KeyPressFocused, 1);
    case '\t':
        return Kind(KeyFocusNext, 1);
    case 0x04:
        return {CharacterKey(0), true, 1};
    case Esc:
        break;
    default:
        return {CharacterKey(Typed(b) ? char32_t(b) : 0), false, 1};
    }
    if (size == 1)
        return complete ? Kind(KeyEscape, 1) : Nothing(0);
    const unsigned char next = bytes[1];
    if (next == '[')
        return ParseCsi(bytes, size, complete);
    if (next == 'O') {
        // SS3: the cursor keys in application mode.
        if (size == 2)
            return Nothing(complete ? 2 : 0);
        if (bytes[2] == 'M')
            return Kind(KeyPressFocused, 3); // keypad Enter
        return CursorKey(bytes[2], 3);
    }
    if (next < 0x20 || next == 0x7F) {
        // Escape, then another key of its own.
        return Kind(KeyEscape, 1);
    }
    // Alt with a key: not one of ours, and not Y or N either.
    return Nothing(2);
}
