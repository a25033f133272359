/*
 * Holds the point test and the intersection that button hits and the choice of a monitor rest on.
 */
#include "box_rect.h"

#include <algorithm>

bool RectHolds(const BoxRect &r, int x, int y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

BoxRect RectIntersection(const BoxRect &a, const BoxRect &b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    // Spans 0 to 10 and 20 to 30 would give -10; the clamp makes it 0.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
