/*
 * Chooses the box's monitor in one pass that keeps three candidates by index, and returns the part
 * of the winner that lies on the screen.
 */
#include "box_monitor.h"

BoxRect ChooseMonitor(const BoxMonitor *monitors, int count, bool pointerKnown, int pointerX, int pointerY,
                      const BoxRect &screen)
{
    int underPointer = -1, primary = -1, first = -1;
    for (int i = 0; i < count; ++i) {
        const BoxRect seen = RectIntersection(monitors[i].place, screen);
        if (seen.width == 0 || seen.height == 0)
            continue;
        if (first < 0)
            first = i;
        if (monitors[i].primary && primary < 0)
            primary = i;
        // Of clones under the pointer, the primary one: it is the one the
        // user looks at.
        if (pointerKnown && RectHolds(seen, pointerX, pointerY) &&
            (underPointer < 0 || (monitors[i].primary && !monitors[underPointer].primary)))
            underPointer = i;
    }
    // first is set as soon as one monitor shows on the screen, so -1 here means that none does, as
    // with a count of 0.
    const int chosen = underPointer >= 0 ? underPointer : primary >= 0 ? primary : first;
    return chosen >= 0 ? RectIntersection(monitors[chosen].place, screen) : screen;
}
