#pragma once

// The one rectangle of the box: a window on the screen, a button or the text
// block in the window, a monitor, a part as a screen reader is told of it.
struct BoxRect {
    int x, y, width, height;
};

// Whether the point x, y lies inside r: its left and top edges count, its
// right and bottom ones do not. The one hit test of the box.
bool RectHolds(const BoxRect &r, int x, int y);

// What a and b have in common; of no size when they do not meet.
BoxRect RectIntersection(const BoxRect &a, const BoxRect &b);
