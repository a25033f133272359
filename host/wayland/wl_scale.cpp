/*
 * Works out the buffer's scale, the sides of the surface and the places of title bar and content,
 * all from its arguments alone.
 */
#include "wl_scale.h"

#include <algorithm>

int LargestScale(const int *scales, const bool *entered, int count)
{
    int largest = 0;
    for (int i = 0; i < count; ++i)
        if (entered[i])
            largest = std::max(largest, scales[i]);
    return std::max(1, largest);
}

int ConfiguredSide(int asked, int natural, int scale)
{
    if (asked <= 0)
        return natural;
    // Only the asked side is in surface units: 300 at scale 2 gives 600, while natural is returned
    // unscaled.
    return asked * scale;
}

FramePlaces PlaceFrame(int width, double scale, int lineHeight)
{
    const int height = std::max(Scaled(scale, 24), lineHeight + Scaled(scale, 8));
    FramePlaces frame;
    frame.bar = {0, 0, width, height};
    // On a surface narrower than the bar is high, the button shrinks to the width, so its left
    // edge never falls below 0.
    const int side = std::min(height, width);
    frame.close = {width - side, 0, side, height};
    return frame;
}

FramePart FramePartAt(const FramePlaces &frame, int x, int y)
{
    // The button lies within the bar, so it must be tested first.
    if (RectHolds(frame.close, x, y))
        return FrameClose;
    return RectHolds(frame.bar, x, y) ? FrameBar : FrameNone;
}

BoxGeometry ContentOnSurface(const BoxGeometry &natural, int width, int height, int barHeight)
{
    // Centred as if the bar were not there, then moved down by its height; a surface shorter than
    // the bar counts as 0 high.
    BoxGeometry placed = CentreInWindow(natural, width, std::max(0, height - barHeight));
    placed.text.y += barHeight;
    for (int i = 0; i < placed.buttonCount; ++i)
        placed.buttons[i].y += barHeight;
    placed.window = {0, 0, width, height};
    return placed;
}
