#include "x11_key_input.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

BoxKey ReadKey(XKeyEvent &event)
{
    char chars[8];
    KeySym typed = NoSymbol;
    // In the group the event's state names, Shift and Caps Lock applied.
    XLookupString(&event, chars, sizeof chars, &typed, nullptr);
    unsigned long groups[MaxKeyGroups];
    for (int group = 0; group < MaxKeyGroups; ++group)
        groups[group] = XkbKeycodeToKeysym(event.display, KeyCode(event.keycode), group, 0);
    return KeyFromKeysyms(typed, event.state & ShiftMask, groups, MaxKeyGroups);
}
