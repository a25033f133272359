/*
 * Turns an X key press into the box's key record. ReadKey asks Xlib for the keysym the press types
 * and for the key's unshifted keysym in each group up to MaxKeyGroups. KeyFromKeysyms then asks
 * first whether the press copies, next whether it is one of the named keys, and otherwise keeps
 * the character it types.
 */
#include "x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "dialog_libraries.h"
#include "x11_client.h"

namespace {

char32_t Character(unsigned long keysym)
{
    return keysym == XKB_KEY_NoSymbol ? 0 : char32_t(lib::xkb_keysym_to_utf32(xkb_keysym_t(keysym)));
}

// Ctrl+C copies under any layout, as on Windows, where it is the key's
// place that counts: C typed, or else the first Latin letter of its groups.
bool CopyKey(unsigned long typed, const unsigned long *groups, int groupCount)
{
    if (typed == XK_Insert || typed == XK_KP_Insert)
        return true;
    if (typed == XK_c || typed == XK_C)
        return true;
    // Any other Latin letter settles it: on Dvorak the key that types j does not copy, though a
    // second group may have c there.
    if ((typed >= XK_a && typed <= XK_z) || (typed >= XK_A && typed <= XK_Z))
        return false;
    // Reached when no Latin letter was typed. With groups Cyrillic es, then c, the first is
    // skipped and c answers true; with q, then c, the loop stops at q and answers false.
    for (int i = 0; i < groupCount; ++i) {
        const unsigned long first = groups[i];
        if ((first >= XK_a && first <= XK_z) || (first >= XK_A && first <= XK_Z))
            return first == XK_c || first == XK_C;
    }
    return false;
}

} // namespace

BoxKey KeyFromKeysyms(unsigned long typed, bool shift, const unsigned long *groups, int groupCount, bool control)
{
    BoxKey key = CharacterKey(0);
    if (control && CopyKey(typed, groups, groupCount)) {
        key.kind = KeyCopy;
        return key;
    }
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
    // Shift+Tab commonly arrives as this keysym, so it goes back without a look at shift.
    case XK_ISO_Left_Tab:
    case XK_Up:
        key.kind = KeyFocusPrevious;
        break;
    case XK_Down:
        key.kind = KeyFocusNext;
        break;
    case XK_Left:
        key.kind = KeyFocusLeft;
        break;
    case XK_Right:
        key.kind = KeyFocusRight;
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

BoxKey ReadKey(XKeyEvent &event)
{
    char chars[8];
    KeySym typed = NoSymbol;
    // In the group the event's state names, Shift and Caps Lock applied.
    lib::XLookupString(&event, chars, sizeof chars, &typed, nullptr);
    unsigned long groups[MaxKeyGroups];
    for (int group = 0; group < MaxKeyGroups; ++group)
        groups[group] = lib::XkbKeycodeToKeysym(event.display, KeyCode(event.keycode), group, 0);
    return KeyFromKeysyms(typed, event.state & ShiftMask, groups, MaxKeyGroups, event.state & ControlMask);
}
