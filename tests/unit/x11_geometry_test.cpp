/*
 * Checks where the box and its parts go on an X screen, from tables of numbers worked out
 * beforehand. RoomForText tells how much text a monitor can take, PlaceBox turns the measured text
 * into rectangles, and PlaceButtons finds the buttons again from the window's size alone, so the
 * two must agree. ChooseMonitor supplies the kind of rectangle the metrics hold. The window's
 * rectangle is in screen coordinates, those of the text and buttons are relative to the window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "x11_geometry.h"

namespace {

// The numbers the box has always had: at 96 dpi a 14 px margin, buttons 84 px
// wide at least and the line height plus 12 high, 8 px apart, text at most
// 520 px wide, room left for a window manager's frame; all of it twice as
// large at 192 dpi.
struct GeometryCase {
    const char *name;
    // In order: scale, line height, which buttons, the width of each label, and the monitor's
    // rectangle. With one button the second label width is 0.
    BoxMetrics metrics;
    int textWidth;
    int lineCount;
    // What RoomForText must allow; textWidth and lineCount stay within it in the table's rows.
    BoxTextRoom room;
    BoxGeometry expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes a failure show the case's name instead of raw bytes.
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
    // An ASSERT, since the count bounds the loop over both button arrays.
    ASSERT_EQ(g.buttonCount, c.expected.buttonCount);
    for (int i = 0; i < g.buttonCount; ++i)
        ExpectRect(g.buttons[i], c.expected.buttons[i], i == 0 ? "first button" : "second button");
}

TEST_P(Geometry, ButtonsOnTheRealWindowAreTheBoxsOwn)
{
    // What the end-to-end probe computes from the window's size.
    const GeometryCase &c = GetParam();
    // For the 248x84 window two buttons of 84 with a gap of 8 take 176, so the first starts at
    // (248 - 176) / 2 = 36, and its top is 84 - 14 - 27 = 43, counted from the bottom edge.
    const BoxGeometry g = PlaceBox(c.metrics, c.textWidth, c.lineCount);
    BoxRect buttons[2];
    PlaceButtons(c.metrics, g.window.width, g.window.height, buttons);
    for (int i = 0; i < g.buttonCount; ++i)
        ExpectRect(buttons[i], g.buttons[i], "button");
}

// First row traced: the height is 14 + 15 + 14 + 27 + 14 = 84, and the window is centred at (1024
// - 248) / 2 = 388 and (768 - 84) / 2 = 342. Both buttons take the width the wider label needs: 90
// + 24 = 114 in the third row. On the 100x80 screen the height of 84 is cut to 80, which lifts the
// button to 80 - 14 - 27 = 39.
const GeometryCase geometryCases[] = {
    {"small text at 96 dpi",
     {1, 15, ButtonsYesNo, {22, 17}, {0, 0, 1024, 768}},
     150, 1,
     {520, 42},
     {{388, 342, 248, 84}, 14, {14, 14, 150, 15}, 2, {{36, 43, 84, 27}, {128, 43, 84, 27}}}},
    {"long text at 96 dpi fills the room",
     {1, 15, ButtonsYesNo, {22, 17}, {0, 0, 1024, 768}},
     520, 42,
     {520, 42},
     {{238, 34, 548, 699}, 14, {14, 14, 520, 630}, 2, {{186, 658, 84, 27}, {278, 658, 84, 27}}}},
    {"labels wider than the least button",
     {1, 15, ButtonsYesNo, {90, 70}, {0, 0, 1024, 768}},
     100, 2,
     {520, 42},
     {{380, 334, 264, 99}, 14, {14, 14, 100, 30}, 2, {{14, 58, 114, 27}, {136, 58, 114, 27}}}},
    {"tiny screen: narrower room, the box no wider than the screen",
     {1, 15, ButtonsOk, {20, 0}, {0, 0, 200, 150}},
     132, 1,
     {132, 1},
     {{0, 33, 200, 84}, 14, {14, 14, 132, 15}, 1, {{58, 43, 84, 27}}}},
    {"screen smaller than the box: one line still, clipped to the screen",
     {1, 15, ButtonsOk, {20, 0}, {0, 0, 100, 80}},
     32, 1,
     {32, 1},
     {{0, 0, 100, 80}, 14, {14, 14, 32, 15}, 1, {{8, 39, 84, 27}}}},
    {"192 dpi doubles everything, on a monitor away from the origin",
     {2, 30, ButtonsYesNo, {44, 34}, {100, 50, 2048, 1536}},
     300, 1,
     {1040, 42},
     {{876, 734, 496, 168}, 28, {28, 28, 300, 30}, 2, {{72, 86, 168, 54}, {256, 86, 168, 54}}}},
};

INSTANTIATE_TEST_SUITE_P(Table, Geometry, testing::ValuesIn(geometryCases));

// Two monitors side by side on a 2560x1024 screen, the right one primary and
// shorter, as `xrandr --setmonitor` declares them.
const BoxRect wide = {0, 0, 2560, 1024};
const BoxRect left = {0, 0, 1280, 1024};
// Ends at row 767 while the screen goes on to 1023, so a pointer at (2000, 900) is on the screen
// but on no monitor.
const BoxRect right = {1280, 0, 1280, 768};

struct MonitorCase {
    const char *name;
    std::vector<BoxMonitor> monitors;
    // When false the coordinates must be ignored, even if they would fall on a monitor.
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
    // An empty vector gives a count of 0, and its data() may then be null.
    ExpectRect(ChooseMonitor(c.monitors.data(), int(c.monitors.size()), c.pointerKnown, c.pointerX, c.pointerY, wide),
               c.expected, "monitor");
}

// Monitors are cut to the screen before they are considered. The one at (2000, -100) of 1280x1024
// keeps columns 2000 to 2559 and rows 0 to 923, hence 560x924. One with nothing left is passed
// over, even when it is primary or the pointer lies in it.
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

// Yes is index 0 and No index 1, the same numbers the key tests expect for a pressed button.
TEST(ButtonLabels, AreTheBoxsButtons)
{
    EXPECT_EQ(BoxButtonCount(ButtonsYesNo), 2);
    EXPECT_STREQ(BoxButtonLabel(ButtonsYesNo, 0), "Yes");
    EXPECT_STREQ(BoxButtonLabel(ButtonsYesNo, 1), "No");
    EXPECT_EQ(BoxButtonCount(ButtonsOk), 1);
    EXPECT_STREQ(BoxButtonLabel(ButtonsOk, 0), "OK");
}

} // namespace
