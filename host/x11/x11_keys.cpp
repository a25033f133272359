#include "x11_keys.h"

#include <X11/keysym.h>
#include "x11_libraries.h"

namespace {

char32_t Character(unsigned long keysym)
{
    return keysym == XKB_KEY_NoSymbol ? 0 : char32_t(lib::xkb_keysym_to_utf32(xkb_keysym_t(keysym)));
}

// Case folding as XKB does it for the keysyms a keyboard types.
char32_t Folded(char32_t ch)
{
    const xkb_keysym_t sym = lib::xkb_utf32_to_keysym(ch);
    const char32_t lower =
        sym == XKB_KEY_NoSymbol ? 0 : char32_t(lib::xkb_keysym_to_utf32(lib::xkb_keysym_to_lower(sym)));
    return lower ? lower : ch;
}

bool Latin(char32_t ch)
{
    return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
}

} // namespace

BoxKey KeyFromKeysyms(unsigned long typed, bool shift, const unsigned long *groups, int groupCount)
{
    BoxKey key = {KeyCharacter, 0, {0, 0, 0, 0}, 0};
    switch (typed) {
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
    case XK_KP_Space:
        key.kind = KeyPressFocused;
        break;
    case XK_Tab:
        key.kind = shift ? KeyFocusPrevious : KeyFocusNext;
        break;
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Up:
        key.kind = KeyFocusPrevious;
        break;
    case XK_Right:
    case XK_Down:
        key.kind = KeyFocusNext;
        break;
    case XK_Escape:
        key.kind = KeyEscape;
        break;
    default:
        key.typed = Character(typed);
        break;
    }
    for (int i = 0; i < groupCount && i < MaxKeyGroups; ++i)
        key.groups[key.groupCount++] = Character(groups[i]);
    return key;
}

KeyMeaning MeaningOfKey(const BoxKey &key, BoxButtons buttons, const BoxLabels &labels)
{
    const bool question = buttons == ButtonsYesNo;
    switch (key.kind) {
    case KeyPressFocused:
        return {KeyPressesFocused, 0};
    case KeyFocusNext:
        return {KeyMovesFocus, 1};
    case KeyFocusPrevious:
        return {KeyMovesFocus, -1};
    case KeyEscape:
        // A question has no safe default to fall back on; a notice has.
        return question ? KeyMeaning{KeyDoesNothing, 0} : KeyMeaning{KeyPressesButton, 0};
    case KeyCharacter:
        break;
    }
    for (int i = 0; i < labels.count; ++i) {
        const BoxLabel &label = labels.labels[i];
        if (key.typed && label.mnemonic >= 0 && Folded(label.text[std::size_t(label.mnemonic)]) == Folded(key.typed))
            return {KeyPressesButton, i};
    }
    if (!question)
        return {KeyDoesNothing, 0};
    char32_t engraved = Latin(key.typed) ? key.typed : 0;
    for (int i = 0; i < key.groupCount && !engraved; ++i)
        if (Latin(key.groups[i]))
            engraved = key.groups[i];
    switch (Folded(engraved)) {
    case U'y':
        return {KeyPressesButton, 0};
    case U'n':
        return {KeyPressesButton, 1};
    default:
        return {KeyDoesNothing, 0};
    }
}
