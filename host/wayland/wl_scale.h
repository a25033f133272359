#pragma once

#include "box_geometry.h"

// The scale of the box's buffer and where its content goes: pure, so that
// the unit tables can check them without a compositor.

// The most outputs the box follows.
const int MaxOutputs = 8;

// The buffer scale for a surface on the outputs with these scales, of which
// entered[i] says whether the surface is on the i-th: the largest of those
// it is on, so that it is sharp on each; 1 when it is on none yet.
int LargestScale(const int *scales, const bool *entered, int count);

// A side of the surface, in buffer pixels at scale, for what a configure
// asks in surface units: 0 leaves the box its natural side; any other size
// is honoured (a tiling compositor gives more room, where the content is
// centred, or less).
int ConfiguredSide(int asked, int natural, int scale);

// The title bar the box draws itself where the compositor draws none
// (weston): across the top of a surface width pixels wide, its close button
// a square at its right end.
struct FramePlaces {
    BoxRect bar;
    BoxRect close;
};

enum FramePart { FrameNone, FrameBar, FrameClose };

FramePlaces PlaceFrame(int width, double scale, int lineHeight);

// Which part of the frame holds x, y on the surface.
FramePart FramePartAt(const FramePlaces &frame, int x, int y);

// Where the box's content goes on a surface width x height pixels with a
// title bar barHeight high (0 for none): the natural box centred in what
// the bar leaves, below it.
BoxGeometry ContentOnSurface(const BoxGeometry &natural, int width, int height, int barHeight);
