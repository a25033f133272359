#pragma once

#include <string>

#include "box.h"
#include "box_labels.h"
#include "box_rect.h"

// Where everything of the box goes, from what was measured: pure, so that the
// box, the unit tables and the end-to-end probe compute the same numbers.

// What the box measures before it lays itself out.
struct BoxMetrics {
    double scale;        // the screen's dpi / 96
    int lineHeight;      // of the primary font: ascent + descent
    BoxButtons buttons;
    int labelWidths[2];  // of the button labels, in order
    BoxRect screen;      // where the box is centred and what it must fit
    bool mirrored = false; // a right-to-left language's: the first button on the right
};

// The room LayoutText gets: the widest line and the most lines.
struct BoxTextRoom {
    int maxWidth;
    int maxLines;
};

struct BoxGeometry {
    BoxRect window;     // on the screen
    int padding;
    BoxRect text;       // the text block, in the window
    int buttonCount;
    BoxRect buttons[2]; // in the window
};

int BoxButtonCount(BoxButtons buttons);

// What every box measures of itself at scale, its primary font lineHeight
// high, centred on screen: its buttons' labels (their widths as labelWidth
// gives them; fonts is its own) and their order, mirrored where the labels'
// language is written right to left.
BoxMetrics MeasureDialog(double scale, int lineHeight, BoxButtons buttons, const BoxLabels &labels,
                         int (*labelWidth)(const std::u32string &label, void *fonts), void *fonts,
                         const BoxRect &screen);

BoxTextRoom RoomForText(const BoxMetrics &metrics);

// The box for a laid out text textWidth wide and lineCount lines high.
BoxGeometry PlaceBox(const BoxMetrics &metrics, int textWidth, int lineCount);

// The buttons in a window of the given size: a row centred at the bottom, in
// their order from the left, or from the right where the metrics are
// mirrored, as Windows' and GTK's boxes mirror theirs.
// PlaceBox uses it; so do the tests, on the window's real size.
void PlaceButtons(const BoxMetrics &metrics, int windowWidth, int windowHeight, BoxRect buttons[2]);

// The natural box in a window that a window manager made width x height:
// the content centred in it, never pushed off the top left.
BoxGeometry CentreInWindow(const BoxGeometry &natural, int width, int height);

// The button at x, y in the window, or -1: the one hit test of the buttons.
int ButtonAt(const BoxGeometry &geometry, int x, int y);

// pixels at 96 dpi, at scale (dpi / 96): never less than one.
int Scaled(double scale, int pixels);
