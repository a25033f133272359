#pragma once

#include "box_rect.h"

// Which monitor the box goes on, among those a display reports: pure, so
// that any arrangement of monitors can be tried in a table.

struct BoxMonitor {
    BoxRect place; // on the screen
    bool primary;
};

// Where the box goes: the part of the screen of the monitor under the
// pointer, else of the primary one, else of the first; the whole screen when
// no monitor lies on it. Monitors may overlap (clones) or stick out of the
// screen; one of no size is skipped.
BoxRect ChooseMonitor(const BoxMonitor *monitors, int count, bool pointerKnown, int pointerX, int pointerY,
                      const BoxRect &screen);
