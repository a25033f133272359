#include <gtest/gtest.h>

#include <vector>

#include "box_geometry.h"
#include "box_monitor.h"

namespace {

// At 96 dpi everything is on a grid of 4 px: 20 px margins and 20 px between
// the text and the buttons, buttons 88 px wide at least and 32 high (more for
// a tall font, still on the grid), 12 px apart, text at most 520 px wide,
// room left for a window manager's frame; the grid scales with the dpi.
struct GeometryCase {
    const char *name;
    BoxMetrics metrics;
    int textWidth;
    int lineCount;
    BoxTextRoom room;
    BoxGeometry expected;
};

void PrintTo(const GeometryCase &c, std::ostream *os)
{
    *os << c.name;
}

void ExpectRect(const BoxRect &actual, const BoxRect &expected, const char *what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.width, expected.width) << what;
    EXPECT_EQ(actual.height, expected.height) << what;
}

class Geometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, PlacesTheBox)
{
    const GeometryCase &c = GetParam();
    const BoxTextRoom room = RoomForText(c.metrics);
    EXPECT_EQ(room.maxWidth, c.room.maxWidth);
    EXPECT_EQ(room.maxLines, c.room.maxLines);
    const BoxGeometry g = PlaceBox(c.metrics, c.textWidth, c.lineCount);
    ExpectRect(g.window, c.expected.window, "window");
    EXPECT_EQ(g.padding, c.expected.padding);
    ExpectRect(g.text, c.expected.text, "text");
    ASSERT_EQ(g.buttonCount, c.expected.buttonCount);
    for (int i = 0; i < g.buttonCount; ++i)
        ExpectRect(g.buttons[i], c.expected.buttons[i], i == 0 ? "first button" : "second button");
}

const GeometryCase geometryCases[] = {
    {"small text at 96 dpi",
     {1, 15, ButtonsYesNo, {22, 17}, {0, 0, 1024, 768}},
     150, 1,
     {520, 40},
     {{372, 330, 280, 107}, 20, {20, 20, 150, 15}, 2, {{46, 55, 88, 32}, {146, 55, 88, 32}}}},
    {"long text at 96 dpi fills the room",
     {1, 15, ButtonsYesNo, {22, 17}, {0, 0, 1024, 768}},
     520, 40,
     {520, 40},
     {{232, 38, 560, 692}, 20, {20, 20, 520, 600}, 2, {{186, 640, 88, 32}, {286, 640, 88, 32}}}},
    {"labels wider than the least button, rounded up to the grid",
     {1, 15, ButtonsYesNo, {90, 70}, {0, 0, 1024, 768}},
     100, 2,
     {520, 40},
     {{370, 323, 284, 122}, 20, {20, 20, 100, 30}, 2, {{20, 70, 116, 32}, {148, 70, 116, 32}}}},
    {"a tall font makes taller buttons, on the grid",
     {1, 23, ButtonsOk, {20, 0}, {0, 0, 1024, 768}},
     100, 1,
     {520, 26},
     {{372, 324, 280, 119}, 20, {20, 20, 100, 23}, 1, {{96, 63, 88, 36}}}},
    {"tiny screen: narrower room, the box no wider than the screen",
     {1, 15, ButtonsOk, {20, 0}, {0, 0, 200, 150}},
     120, 1,
     {120, 1},
     {{0, 21, 200, 107}, 20, {20, 20, 120, 15}, 1, {{56, 55, 88, 32}}}},
    {"screen smaller than the box: one line still, clipped to the screen",
     {1, 15, ButtonsOk, {20, 0}, {0, 0, 100, 80}},
     20, 1,
     {20, 1},
     {{0, 0, 100, 80}, 20, {20, 20, 20, 15}, 1, {{6, 28, 88, 32}}}},
    {"144 dpi: a grid of 6 px",
     {1.5, 22, ButtonsYesNo, {33, 25}, {0, 0, 1920, 1080}},
     200, 1,
     {780, 38},
     {{750, 460, 420, 160}, 30, {30, 30, 200, 22}, 2, {{69, 82, 132, 48}, {219, 82, 132, 48}}}},
    {"192 dpi doubles everything, on a monitor away from the origin",
     {2, 30, ButtonsYesNo, {44, 34}, {100, 50, 2048, 1536}},
     300, 1,
     {1040, 40},
     {{844, 711, 560, 214}, 40, {40, 40, 300, 30}, 2, {{92, 110, 176, 64}, {292, 110, 176, 64}}}},
};

INSTANTIATE_TEST_SUITE_P(Table, Geometry, testing::ValuesIn(geometryCases));

// A window manager that makes the window larger than asked (or smaller) gets
// the content centred in it, never pushed off the top left.
struct WindowCase {
    const char *name;
    int width, height;
    int dx, dy;
};

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

class LargerWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(LargerWindow, KeepsTheContentCentred)
{
    const WindowCase &c = GetParam();
    const BoxGeometry natural = PlaceBox(geometryCases[0].metrics, 150, 1);
    const BoxGeometry g = CentreInWindow(natural, c.width, c.height);
    ExpectRect(g.window, {natural.window.x, natural.window.y, c.width, c.height}, "window");
    ExpectRect(g.text, {natural.text.x + c.dx, natural.text.y + c.dy, natural.text.width, natural.text.height}, "text");
    ASSERT_EQ(g.buttonCount, 2);
    for (int i = 0; i < 2; ++i) {
        const BoxRect &b = natural.buttons[i];
        ExpectRect(g.buttons[i], {b.x + c.dx, b.y + c.dy, b.width, b.height}, "button");
    }
}

const WindowCase windowCases[] = {
    {"as asked", 280, 107, 0, 0},
    {"larger both ways", 480, 207, 100, 50},
    {"one pixel wider: half a pixel is no move", 281, 107, 0, 0},
    {"maximised on a large monitor", 1920, 1080, 820, 486},
    {"smaller than asked: kept at the top left", 200, 80, 0, 0},
    {"taller only", 280, 307, 0, 100},
};

INSTANTIATE_TEST_SUITE_P(Table, LargerWindow, testing::ValuesIn(windowCases));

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
