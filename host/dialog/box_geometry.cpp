/*
 * Turns measured sizes into rectangles for the window, the text block and the buttons.
 * MeasureDialog gathers the inputs, RoomForText says how much text may be laid out, and PlaceBox
 * takes the size of the laid out text; CentreInWindow then shifts that result for a window of
 * another size. No state is kept between calls, so RoomForText and PlaceBox must get the same
 * metrics to agree on padding and button height.
 */
#include "box_geometry.h"

#include <algorithm>

namespace {

// Margins, spacing and sizes are whole steps of one grid, 4 px at 96 dpi, so
// that the parts line up at any scale.
int Unit(const BoxMetrics &m)
{
    return Scaled(m.scale, 4);
}

// Rounds up to a multiple of the unit: at scale 1, 29 becomes 32 and 32 stays. The unit is at
// least 1, so the division is defined at any scale.
int OnGrid(const BoxMetrics &m, int pixels)
{
    const int unit = Unit(m);
    return (pixels + unit - 1) / unit * unit;
}

int Padding(const BoxMetrics &m)
{
    return 5 * Unit(m);
}

int ButtonHeight(const BoxMetrics &m)
{
    return std::max(8 * Unit(m), OnGrid(m, m.lineHeight + 3 * Unit(m)));
}

// All buttons are as wide as the widest label needs, and never narrower than
// a comfortable target.
int ButtonWidth(const BoxMetrics &m)
{
    // At scale 1 the least width is 88; a label 70 wide needs 70 + 24 = 94, which the grid makes
    // 96.
    int width = 22 * Unit(m);
    for (int i = 0; i < BoxButtonCount(m.buttons); ++i)
        width = std::max(width, OnGrid(m, m.labelWidths[i] + 6 * Unit(m)));
    return width;
}

// Room between the buttons for both focus rings.
int Gap(const BoxMetrics &m)
{
    return 3 * Unit(m);
}

int RowWidth(const BoxMetrics &m)
{
    const int count = BoxButtonCount(m.buttons);
    return count * ButtonWidth(m) + (count - 1) * Gap(m);
}

} // namespace

int Scaled(double scale, int pixels)
{
    return std::max(1, int(pixels * scale + 0.5));
}

int BoxButtonCount(BoxButtons buttons)
{
    return buttons == ButtonsYesNo ? 2 : 1;
}

BoxMetrics MeasureDialog(double scale, int lineHeight, BoxButtons buttons, const BoxLabels &labels,
                         int (*labelWidth)(const std::u32string &label, void *fonts), void *fonts,
                         const BoxRect &screen)
{
    BoxMetrics metrics;
    metrics.scale = scale;
    metrics.lineHeight = lineHeight;
    metrics.buttons = buttons;
    // A notice fills only the first width, so both are set beforehand.
    metrics.labelWidths[0] = metrics.labelWidths[1] = 0;
    for (int i = 0; i < BoxButtonCount(buttons) && i < labels.count; ++i)
        metrics.labelWidths[i] = labelWidth(labels.labels[i].text, fonts);
    metrics.screen = screen;
    metrics.mirrored = labels.rightToLeft;
    return metrics;
}

BoxTextRoom RoomForText(const BoxMetrics &m)
{
    const int padding = Padding(m);
    // Room for the window manager's frame around the box.
    const int maxWidth = std::min(Scaled(m.scale, 520), m.screen.width - 2 * padding - Scaled(m.scale, 40));
    const int maxHeight = m.screen.height - Scaled(m.scale, 64);
    // Three paddings: above the text, between text and buttons, and below the buttons. At scale 1,
    // a screen 1080 high and lines of 17 leave (1016 - 60 - 32) / 17 = 54 lines.
    const int maxLines = (maxHeight - 3 * padding - ButtonHeight(m)) / std::max(1, m.lineHeight);
    return {std::max(1, maxWidth), std::max(1, maxLines)};
}

BoxGeometry PlaceBox(const BoxMetrics &m, int textWidth, int lineCount)
{
    BoxGeometry g;
    g.padding = Padding(m);
    const int contentWidth = std::max({textWidth, RowWidth(m), 60 * Unit(m)});
    g.window.width = std::min(contentWidth + 2 * g.padding, m.screen.width);
    g.window.height = std::min(lineCount * m.lineHeight + 3 * g.padding + ButtonHeight(m), m.screen.height);
    g.window.x = m.screen.x + (m.screen.width - g.window.width) / 2;
    g.window.y = m.screen.y + (m.screen.height - g.window.height) / 2;
    g.text = {g.padding, g.padding, textWidth, lineCount * m.lineHeight};
    g.buttonCount = BoxButtonCount(m.buttons);
    PlaceButtons(m, g.window.width, g.window.height, g.buttons);
    return g;
}

void PlaceButtons(const BoxMetrics &m, int windowWidth, int windowHeight, BoxRect buttons[2])
{
    const int width = ButtonWidth(m);
    const int height = ButtonHeight(m);
    int x = (windowWidth - RowWidth(m)) / 2;
    const int count = BoxButtonCount(m.buttons);
    for (int i = 0; i < count; ++i) {
        // x runs from left to right in either case; only the index is reversed, so button 0 keeps
        // its meaning. In a window 280 wide with two buttons of 88, the places start at 46 and
        // 146, and a mirrored row puts button 0 at 146.
        buttons[m.mirrored ? count - 1 - i : i] = {x, windowHeight - Padding(m) - height, width, height};
        x += width + Gap(m);
    }
}

BoxGeometry CentreInWindow(const BoxGeometry &natural, int width, int height)
{
    BoxGeometry g = natural;
    g.window.width = width;
    g.window.height = height;
    // In a smaller window the shift is 0, so the content is cut at the right and bottom. Text and
    // buttons move by the same amount, which keeps their distance.
    const int dx = std::max(0, (width - natural.window.width) / 2);
    const int dy = std::max(0, (height - natural.window.height) / 2);
    g.text.x += dx;
    g.text.y += dy;
    for (int i = 0; i < g.buttonCount; ++i) {
        g.buttons[i].x += dx;
        g.buttons[i].y += dy;
    }
    return g;
}

int ButtonAt(const BoxGeometry &g, int x, int y)
{
    for (int i = 0; i < g.buttonCount; ++i)
        if (RectHolds(g.buttons[i], x, y))
            return i;
    return -1;
}
