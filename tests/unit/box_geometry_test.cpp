#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "box_geometry.h"
#include "box_look.h"
#include "box_monitor.h"
#include "text_layout.h"

namespace {

// What the box's places are for: the box on the screen it is shown on and in
// its middle, the text and the buttons inside it with their margins, the
// buttons far enough apart for both focus rings and big enough to hit, the
// text above them. Checked on boxes of every scale, font, set of buttons and
// screen rather than pinned pixel by pixel; one box is pinned below, so that
// a change of the look still shows.
struct GeometryCase {
    const char *name;
    BoxMetrics metrics;
};

// The text the box is given: a short line, as much as RoomForText leaves
// room for, or far more than that, laid out as the box lays it out.
enum TextSize { OneLine, FullRoom, MoreThanFits };

const char *const textSizeNames[] = {"one line", "the full room", "more than fits"};

std::string Show(const BoxRect &r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
           std::to_string(r.y);
}

bool Inside(const BoxRect &inner, const BoxRect &outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Whether a span from..from+length is centred in one from outer..outer+of,
// within a pixel: in half pixels, the two middles are at most two apart.
bool Centred(int from, int length, int outer, int of)
{
    return std::abs((2 * from + length) - (2 * outer + of)) <= 2;
}

BoxRect Grown(const BoxRect &r, int by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Every character the same width, as a monospaced font draws it.
int MonospacedWidth(const std::u32string &, std::size_t, int, void *context)
{
    return *static_cast<int *>(context);
}

// The width and the lines of the text the box gets for size.
void TextOf(const BoxMetrics &m, TextSize size, int &width, int &lines)
{
    const BoxTextRoom room = RoomForText(m);
    if (size == OneLine) {
        width = std::min(room.maxWidth, Scaled(m.scale, 150));
        lines = 1;
    } else if (size == FullRoom) {
        width = room.maxWidth;
        lines = room.maxLines;
    } else {
        // Words of many letters, more lines than the tallest screen holds.
        std::u32string text;
        for (int i = 0; i < 1500; ++i)
            text += U"proceed with the change ";
        int advance = Scaled(m.scale, 8);
        const TextLimits limits = {room.maxWidth, std::size_t(room.maxLines), Scaled(m.scale, 12)};
        const TextLayout layout = LayoutText(text, limits, MonospacedWidth, &advance);
        ASSERT_TRUE(layout.clipped) << "the text fits after all";
        width = layout.width;
        lines = int(layout.lines.size());
    }
}

int ButtonsOf(BoxButtons buttons)
{
    return buttons == ButtonsYesNo ? 2 : 1;
}

// Each button is found at its middle and its corners, nowhere just outside
// it, and no button between two of them.
void ExpectButtonsFound(const BoxGeometry &g)
{
    for (int i = 0; i < g.buttonCount; ++i) {
        const BoxRect &b = g.buttons[i];
        const int right = b.x + b.width - 1, bottom = b.y + b.height - 1;
        const int cx = b.x + b.width / 2, cy = b.y + b.height / 2;
        const int in[][2] = {{cx, cy}, {b.x, b.y}, {right, b.y}, {b.x, bottom}, {right, bottom}};
        for (const auto &p : in)
            EXPECT_EQ(ButtonAt(g, p[0], p[1]), i) << "button " << i << " " << Show(b) << " at " << p[0] << "," << p[1];
        const int out[][2] = {{b.x - 1, cy},      {right + 1, cy},         {cx, b.y - 1},        {cx, bottom + 1},
                              {b.x - 1, b.y - 1}, {right + 1, bottom + 1}, {right + 1, b.y - 1}, {b.x - 1, bottom + 1}};
        for (const auto &p : out)
            EXPECT_EQ(ButtonAt(g, p[0], p[1]), -1)
                << "beside button " << i << " " << Show(b) << ", at " << p[0] << "," << p[1];
    }
    if (g.buttonCount == 2) {
        const int gapLeft = g.buttons[0].x + g.buttons[0].width, gapRight = g.buttons[1].x;
        EXPECT_EQ(ButtonAt(g, (gapLeft + gapRight) / 2, g.buttons[0].y + g.buttons[0].height / 2), -1)
            << "between the buttons";
    }
}

// The buttons of g in its window: inside it with their focus rings, in one
// row centred across the window, apart by both rings, all of one size, each
// as wide as its label needs and never smaller than a comfortable target.
void ExpectButtonsPlaced(const BoxMetrics &m, const BoxGeometry &g)
{
    const ButtonShape shape = ShapeOfButton(m.scale);
    const int ring = shape.ringGap + shape.ringWidth;
    const BoxRect window = {0, 0, g.window.width, g.window.height};
    ASSERT_EQ(g.buttonCount, ButtonsOf(m.buttons));
    const BoxRect &first = g.buttons[0], &last = g.buttons[g.buttonCount - 1];
    for (int i = 0; i < g.buttonCount; ++i) {
        const BoxRect &b = g.buttons[i];
        EXPECT_TRUE(Inside(Grown(b, ring), window))
            << "button " << i << " " << Show(b) << " and its ring, in a window " << Show(window);
        EXPECT_EQ(b.width, first.width) << "button " << i;
        EXPECT_EQ(b.height, first.height) << "button " << i;
        EXPECT_EQ(b.y, first.y) << "button " << i << " out of the row";
        // The label clear of the rounded corners on both sides; the platforms'
        // least button at 96 dpi is 75x23 (Windows's) and the least target
        // 24x24 (WCAG 2.2's).
        EXPECT_GE(b.width, m.labelWidths[i] + 2 * shape.radius) << "button " << i << " for its label";
        EXPECT_GE(b.height, m.lineHeight + 2 * shape.radius) << "button " << i << " for its line";
        EXPECT_GE(b.width, Scaled(m.scale, 75)) << "button " << i;
        EXPECT_GE(b.height, Scaled(m.scale, 24)) << "button " << i;
    }
    if (g.buttonCount == 2) {
        const BoxRect overlap = RectIntersection(g.buttons[0], g.buttons[1]);
        EXPECT_EQ(overlap.width * overlap.height, 0) << "the buttons overlap";
        EXPECT_GE(g.buttons[1].x - (g.buttons[0].x + g.buttons[0].width), 2 * ring)
            << "no room for both focus rings between " << Show(g.buttons[0]) << " and " << Show(g.buttons[1]);
    }
    EXPECT_TRUE(Centred(first.x, last.x + last.width - first.x, 0, g.window.width))
        << "row from " << first.x << " to " << last.x + last.width << " in a window " << g.window.width << " wide";
}

// The text of g in its window: inside it, at the padding from its left and
// top, with the padding on its right too, and above the buttons by at least
// the padding.
void ExpectTextPlaced(const BoxGeometry &g, int left, int top)
{
    EXPECT_GT(g.padding, 0);
    EXPECT_EQ(g.text.x, left) << "text " << Show(g.text);
    EXPECT_EQ(g.text.y, top) << "text " << Show(g.text);
    EXPECT_LE(g.text.x + g.text.width + g.padding, g.window.width)
        << "text " << Show(g.text) << ", window " << Show(g.window);
    EXPECT_LE(g.text.y + g.text.height + g.padding, g.buttons[0].y)
        << "text " << Show(g.text) << " over the buttons at " << g.buttons[0].y;
}

void PrintTo(const std::tuple<GeometryCase, TextSize> &c, std::ostream *os)
{
    *os << std::get<0>(c).name << ", " << textSizeNames[std::get<1>(c)];
}

class Geometry : public testing::TestWithParam<std::tuple<GeometryCase, TextSize>> {};

TEST_P(Geometry, PlacesTheBox)
{
    const BoxMetrics &m = std::get<0>(GetParam()).metrics;
    int textWidth = 0, lines = 0;
    ASSERT_NO_FATAL_FAILURE(TextOf(m, std::get<1>(GetParam()), textWidth, lines));
    const BoxTextRoom room = RoomForText(m);
    EXPECT_LE(textWidth, room.maxWidth);
    EXPECT_LE(lines, room.maxLines);
    const BoxGeometry g = PlaceBox(m, textWidth, lines);

    EXPECT_TRUE(Inside(g.window, m.screen)) << "window " << Show(g.window) << " on " << Show(m.screen);
    EXPECT_TRUE(Centred(g.window.x, g.window.width, m.screen.x, m.screen.width)) << Show(g.window);
    EXPECT_TRUE(Centred(g.window.y, g.window.height, m.screen.y, m.screen.height)) << Show(g.window);
    EXPECT_EQ(g.text.width, textWidth);
    EXPECT_EQ(g.text.height, lines * m.lineHeight);
    ExpectTextPlaced(g, g.padding, g.padding);
    ExpectButtonsPlaced(m, g);
    ExpectButtonsFound(g);
    // Where the least box leaves the screen room for a window manager's
    // frame, the room for the text leaves it too: some across, a title's
    // line down.
    int oneLine = 0, one = 0;
    TextOf(m, OneLine, oneLine, one);
    const BoxRect least = PlaceBox(m, oneLine, one).window;
    if (least.width < m.screen.width) {
        EXPECT_LT(g.window.width, m.screen.width) << Show(g.window) << " on " << Show(m.screen);
    }
    if (least.height + m.lineHeight <= m.screen.height) {
        EXPECT_GE(m.screen.height - g.window.height, m.lineHeight) << Show(g.window) << " on " << Show(m.screen);
    }
}

// A window manager that makes the window larger than asked gets the content
// centred in it; one that makes it smaller, the content where it was, never
// pushed off the top left.
TEST_P(Geometry, CentresInTheWindowItIsGiven)
{
    const BoxMetrics &m = std::get<0>(GetParam()).metrics;
    int textWidth = 0, lines = 0;
    ASSERT_NO_FATAL_FAILURE(TextOf(m, std::get<1>(GetParam()), textWidth, lines));
    const BoxGeometry natural = PlaceBox(m, textWidth, lines);
    const int wider[][2] = {{0, 0},       {1, 0},     {0, 1},   {100, 50},  {301, 0},  {0, 207},
                            {1897, 1081}, {-80, -27}, {-1, -1}, {200, -40}, {-40, 200}};
    for (const auto &by : wider) {
        const int width = natural.window.width + by[0], height = natural.window.height + by[1];
        SCOPED_TRACE(testing::Message() << "window " << width << "x" << height << " for " << Show(natural.window));
        const BoxGeometry g = CentreInWindow(natural, width, height);
        ASSERT_EQ(g.window.width, width);
        ASSERT_EQ(g.window.height, height);
        EXPECT_EQ(g.window.x, natural.window.x);
        EXPECT_EQ(g.window.y, natural.window.y);
        // The content moves as one: the natural window's rectangle at its new
        // place, centred where the window is larger, kept where smaller.
        const int dx = g.text.x - natural.text.x, dy = g.text.y - natural.text.y;
        EXPECT_GE(dx, 0);
        EXPECT_GE(dy, 0);
        if (by[0] >= 0) {
            EXPECT_TRUE(Centred(dx, natural.window.width, 0, width)) << "moved " << dx << " across";
        } else {
            EXPECT_EQ(dx, 0);
        }
        if (by[1] >= 0) {
            EXPECT_TRUE(Centred(dy, natural.window.height, 0, height)) << "moved " << dy << " down";
        } else {
            EXPECT_EQ(dy, 0);
        }
        EXPECT_EQ(g.text.width, natural.text.width);
        EXPECT_EQ(g.text.height, natural.text.height);
        ASSERT_EQ(g.buttonCount, natural.buttonCount);
        for (int i = 0; i < g.buttonCount; ++i) {
            const BoxRect &b = natural.buttons[i];
            EXPECT_EQ(g.buttons[i].x, b.x + dx) << "button " << i;
            EXPECT_EQ(g.buttons[i].y, b.y + dy) << "button " << i;
            EXPECT_EQ(g.buttons[i].width, b.width) << "button " << i;
            EXPECT_EQ(g.buttons[i].height, b.height) << "button " << i;
        }
        if (by[0] >= 0 && by[1] >= 0) {
            ExpectTextPlaced(g, natural.text.x + dx, natural.text.y + dy);
            ExpectButtonsPlaced(m, g);
        }
        ExpectButtonsFound(g);
    }
}

const GeometryCase geometryCases[] = {
    {"96 dpi, a question", {1, 15, ButtonsYesNo, {22, 17}, {0, 0, 1024, 768}}},
    {"96 dpi, a notice", {1, 15, ButtonsOk, {20, 0}, {0, 0, 1024, 768}}},
    {"96 dpi, labels wider than the least button", {1, 15, ButtonsYesNo, {90, 70}, {0, 0, 1024, 768}}},
    {"96 dpi, the second label the wider", {1, 15, ButtonsYesNo, {30, 151}, {0, 0, 1024, 768}}},
    {"96 dpi, a tall font", {1, 23, ButtonsOk, {20, 0}, {0, 0, 1024, 768}}},
    {"96 dpi, a tall font on a question", {1, 23, ButtonsYesNo, {27, 21}, {0, 0, 1024, 768}}},
    {"144 dpi, a question", {1.5, 22, ButtonsYesNo, {33, 25}, {0, 0, 1920, 1080}}},
    {"144 dpi, a notice with a long label", {1.5, 22, ButtonsOk, {201, 0}, {0, 0, 1920, 1080}}},
    {"192 dpi, a question", {2, 30, ButtonsYesNo, {44, 34}, {0, 0, 3840, 2160}}},
    {"192 dpi, a notice in a tall font", {2, 46, ButtonsOk, {40, 0}, {0, 0, 3840, 2160}}},
    {"a monitor at x=1280", {1, 15, ButtonsYesNo, {22, 17}, {1280, 0, 1280, 1024}}},
    {"a monitor at x=1280, y=256, 144 dpi", {1.5, 22, ButtonsYesNo, {33, 25}, {1280, 256, 1280, 768}}},
    {"a monitor at x=1280, 192 dpi", {2, 30, ButtonsOk, {34, 0}, {1280, 0, 2560, 1440}}},
    {"a tiny 320x240 screen", {1, 15, ButtonsYesNo, {22, 17}, {0, 0, 320, 240}}},
    {"a tiny 320x240 screen, a notice", {1, 15, ButtonsOk, {20, 0}, {0, 0, 320, 240}}},
    {"a tiny 320x240 screen at 144 dpi", {1.5, 22, ButtonsYesNo, {33, 25}, {0, 0, 320, 240}}},
    {"a tall narrow screen", {1, 15, ButtonsYesNo, {22, 17}, {0, 0, 540, 1920}}},
    {"a tall narrow screen at 192 dpi", {2, 30, ButtonsYesNo, {44, 34}, {0, 0, 540, 1920}}},
    {"a tall narrow monitor beside another, 144 dpi", {1.5, 22, ButtonsOk, {25, 0}, {1920, 0, 720, 1280}}},
};

INSTANTIATE_TEST_SUITE_P(Table, Geometry,
                         testing::Combine(testing::ValuesIn(geometryCases),
                                          testing::Values(OneLine, FullRoom, MoreThanFits)));

// One box pixel for pixel, the one most often shown: a change of the look,
// wanted or not, shows here, and this is the one place to say it was wanted.
TEST(Geometry, TheQuestionAt96DpiLooksAsItDid)
{
    const BoxMetrics m = {1, 15, ButtonsYesNo, {22, 17}, {0, 0, 1024, 768}};
    const BoxTextRoom room = RoomForText(m);
    EXPECT_EQ(room.maxWidth, 520);
    EXPECT_EQ(room.maxLines, 40);
    const BoxGeometry g = PlaceBox(m, 150, 1);
    EXPECT_EQ(Show(g.window), "280x107+372+330");
    EXPECT_EQ(g.padding, 20);
    EXPECT_EQ(Show(g.text), "150x15+20+20");
    ASSERT_EQ(g.buttonCount, 2);
    EXPECT_EQ(Show(g.buttons[0]), "88x32+46+55");
    EXPECT_EQ(Show(g.buttons[1]), "88x32+146+55");
}

// A right-to-left language mirrors the row: the same places, Yes on the
// right; the window, the text and the lone OK stay where they were.
TEST(Geometry, MirroredRowPutsTheFirstButtonOnTheRight)
{
    for (const double scale : {1.0, 1.5, 2.0}) {
        BoxMetrics m = {scale, int(15 * scale), ButtonsYesNo, {22, 40}, {0, 0, 1024, 768}};
        const BoxGeometry plain = PlaceBox(m, 150, 1);
        m.mirrored = true;
        const BoxGeometry mirrored = PlaceBox(m, 150, 1);
        EXPECT_EQ(Show(mirrored.window), Show(plain.window)) << scale;
        EXPECT_EQ(Show(mirrored.text), Show(plain.text)) << scale;
        EXPECT_EQ(Show(mirrored.buttons[0]), Show(plain.buttons[1])) << scale;
        EXPECT_EQ(Show(mirrored.buttons[1]), Show(plain.buttons[0])) << scale;
        EXPECT_GT(mirrored.buttons[0].x, mirrored.buttons[1].x) << scale;
        // The hit test follows: the right button answers Yes.
        const BoxRect &right = mirrored.buttons[0];
        EXPECT_EQ(ButtonAt(mirrored, right.x + right.width / 2, right.y + right.height / 2), 0) << scale;
        m.buttons = ButtonsOk;
        const BoxGeometry notice = PlaceBox(m, 150, 1);
        m.mirrored = false;
        EXPECT_EQ(Show(notice.buttons[0]), Show(PlaceBox(m, 150, 1).buttons[0])) << scale;
    }
}

// On a screen smaller than even the least box, the window is cut to the
// screen, where it is still centred, with a line of text.
TEST(Geometry, NoLargerThanAScreenTooSmall)
{
    for (const BoxRect screen : {BoxRect{0, 0, 100, 80}, BoxRect{1280, 300, 60, 40}}) {
        const BoxMetrics m = {1, 15, ButtonsYesNo, {22, 17}, screen};
        const BoxTextRoom room = RoomForText(m);
        EXPECT_GE(room.maxWidth, 1) << Show(screen);
        EXPECT_GE(room.maxLines, 1) << Show(screen);
        const BoxGeometry g = PlaceBox(m, room.maxWidth, room.maxLines);
        EXPECT_TRUE(Inside(g.window, screen)) << Show(g.window) << " on " << Show(screen);
        EXPECT_TRUE(Centred(g.window.x, g.window.width, screen.x, screen.width)) << Show(g.window);
        EXPECT_TRUE(Centred(g.window.y, g.window.height, screen.y, screen.height)) << Show(g.window);
    }
}

void ExpectRect(const BoxRect &actual, const BoxRect &expected, const char *what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.width, expected.width) << what;
    EXPECT_EQ(actual.height, expected.height) << what;
}

// Two monitors side by side on a 2560x1024 screen, the right one primary and
// shorter, as `xrandr --setmonitor` declares them.
const BoxRect wide = {0, 0, 2560, 1024};
const BoxRect left = {0, 0, 1280, 1024};
const BoxRect right = {1280, 0, 1280, 768};

struct MonitorCase {
    const char *name;
    std::vector<BoxMonitor> monitors;
    bool pointerKnown;
    int pointerX, pointerY;
    BoxRect expected;
};

void PrintTo(const MonitorCase &c, std::ostream *os)
{
    *os << c.name;
}

class Monitors : public testing::TestWithParam<MonitorCase> {};

TEST_P(Monitors, ChoosesOne)
{
    const MonitorCase &c = GetParam();
    ExpectRect(ChooseMonitor(c.monitors.data(), int(c.monitors.size()), c.pointerKnown, c.pointerX, c.pointerY, wide),
               c.expected, "monitor");
}

const MonitorCase monitorCases[] = {
    {"the one under the pointer, not the primary", {{left, false}, {right, true}}, true, 100, 900, left},
    {"the one under the pointer, on the right", {{left, false}, {right, true}}, true, 1280, 0, right},
    {"the last column is the left one's", {{left, false}, {right, true}}, true, 1279, 500, left},
    {"pointer on no monitor: the primary", {{left, false}, {right, true}}, true, 2000, 900, right},
    {"pointer on another screen: the primary", {{left, false}, {right, true}}, false, 100, 100, right},
    {"no primary, no pointer: the first", {{right, false}, {left, false}}, false, 0, 0, right},
    {"no monitors: the whole screen", {}, true, 100, 100, wide},
    {"clones under the pointer: the primary of them", {{left, false}, {left, true}, {right, false}}, true, 10, 10, left},
    {"a monitor of no size is skipped", {{{0, 0, 0, 0}, true}, {right, false}}, false, 0, 0, right},
    {"a monitor off the screen is skipped", {{{3000, 0, 800, 600}, true}, {left, false}}, true, 3100, 10, left},
    {"a monitor sticking out is cut to the screen", {{{2000, -100, 1280, 1024}, false}}, true, 2100, 10,
     {2000, 0, 560, 924}},
    {"only unusable monitors: the whole screen", {{{0, 0, 0, 100}, true}, {{-900, 0, 800, 600}, false}}, true, 5, 5,
     wide},
};

INSTANTIATE_TEST_SUITE_P(Table, Monitors, testing::ValuesIn(monitorCases));

TEST(ButtonCount, IsTheButtonSets)
{
    EXPECT_EQ(BoxButtonCount(ButtonsYesNo), 2);
    EXPECT_EQ(BoxButtonCount(ButtonsOk), 1);
}

} // namespace
