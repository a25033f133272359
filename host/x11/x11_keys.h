#pragma once

#include <X11/Xlib.h>

#include "box_keys.h"

// An X key press in the terms of the box's key rule (box_keys.h).

// The key from its keysym in the active group (as XLookupString gives it,
// Shift and Caps Lock applied), whether Shift is down, and the keysym of its
// first level in each group (XkbKeycodeToKeysym), groupCount of them, and
// whether Control is down: with it, the key engraved C in any group, and
// Insert, copy.
BoxKey KeyFromKeysyms(unsigned long typed, bool shift, const unsigned long *groups, int groupCount,
                      bool control = false);

// A key press as the rule reads it: what it types in the active group, and
// what its first level types in every group of the keymap.
BoxKey ReadKey(XKeyEvent &event);
