#pragma once

#include <X11/Xlib.h>

#include "x11_keys.h"

// A key press as MeaningOfKey reads it: what it types in the active group,
// and what its first level types in every group of the keymap.
BoxKey ReadKey(XKeyEvent &event);
