/*
 * Decides what one key does to the box. MeaningOfKey settles the control keys by their kind, then
 * compares a typed character with the labels' mnemonics and, on a question, falls back to the
 * Latin Y and N. FoldedKeyCharacter takes the case out of both comparisons.
 */
#include "box_keys.h"

#include "dialog_libraries.h"

namespace {

bool Latin(char32_t ch)
{
    return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
}

} // namespace

char32_t FoldedKeyCharacter(char32_t ch)
{
    if (ch < 0x80)
        return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch;
    if (!lib::xkb_utf32_to_keysym)
        return ch;
    // Case folding as XKB does it for the keysyms a keyboard types.
    const xkb_keysym_t sym = lib::xkb_utf32_to_keysym(ch);
    // Zero means no keysym or no character for it; ch then stays as it was.
    const char32_t lower =
        sym == XKB_KEY_NoSymbol ? 0 : char32_t(lib::xkb_keysym_to_utf32(lib::xkb_keysym_to_lower(sym)));
    return lower ? lower : ch;
}

BoxKey CharacterKey(char32_t ch)
{
    return {KeyCharacter, ch, {0, 0, 0, 0}, 0};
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
    case KeyFocusLeft:
        // In a mirrored row button 1 lies to the left of button 0, so pointing left is a step of
        // +1.
        return {KeyMovesFocus, labels.rightToLeft ? 1 : -1};
    case KeyFocusRight:
        return {KeyMovesFocus, labels.rightToLeft ? -1 : 1};
    case KeyEscape:
        // A question has no safe default to fall back on; a notice has.
        return question ? KeyMeaning{KeyDoesNothing, 0} : KeyMeaning{KeyPressesButton, 0};
    case KeyCopy:
        return {KeyCopiesBox, 0};
    case KeyCharacter:
        break;
    }
    // Mnemonics go before the engraved letter: on a Russian layout the Y key types н, the mnemonic
    // of Нет, and so presses No.
    for (int i = 0; i < labels.count; ++i) {
        const BoxLabel &label = labels.labels[i];
        if (key.typed && label.mnemonic >= 0 &&
            FoldedKeyCharacter(label.text[std::size_t(label.mnemonic)]) == FoldedKeyCharacter(key.typed))
            return {KeyPressesButton, i};
    }
    if (!question)
        return {KeyDoesNothing, 0};
    // A typed Latin letter keeps the loop from running; with none found, 0 reaches the default
    // case.
    char32_t engraved = Latin(key.typed) ? key.typed : 0;
    for (int i = 0; i < key.groupCount && !engraved; ++i)
        if (Latin(key.groups[i]))
            engraved = key.groups[i];
    switch (FoldedKeyCharacter(engraved)) {
    case U'y':
        return {KeyPressesButton, 0};
    case U'n':
        return {KeyPressesButton, 1};
    default:
        return {KeyDoesNothing, 0};
    }
}
