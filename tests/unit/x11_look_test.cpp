/*
 * Checks the colours, sizes and corner masks that x11_look.h supplies for drawing buttons. The
 * colour tests put LookOfButton through button states and judge the results by ContrastRatio; that
 * function is itself pinned to known values in a separate test, so a failure there puts the other
 * colour tests in doubt. The mask tests run one parameterized check over a table of sizes and
 * radii, reading the byte mask through At. The tests share no changing state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "x11_look.h"

namespace {

// Every state a button can be in: the default one or not, focused, under the
// pointer, held down.
std::vector<ButtonState> AllStates()
{
    std::vector<ButtonState> states;
    // Bits 0 to 3 fill the members in their declared order: 5 (binary 0101) gives a default button
    // under the pointer. Pressed without hovered is among the 16 too.
    for (int bits = 0; bits < 16; ++bits)
        states.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0});
    return states;
}

std::string Describe(const ButtonState &s)
{
    return std::string(s.isDefault ? "default" : "other") + (s.focused ? " focused" : "") +
           (s.hovered ? " hovered" : "") + (s.pressed ? " pressed" : "");
}

TEST(Look, AllTextHasContrastOfAtLeast4_5)
{
    EXPECT_GE(ContrastRatio(lookInk, lookBackground), 4.5) << "the box's text";
    for (const ButtonState &s : AllStates()) {
        const ButtonLook look = LookOfButton(s);
        EXPECT_GE(ContrastRatio(look.ink, look.face), 4.5) << Describe(s);
    }
}

TEST(Look, ButtonsAndTheFocusRingStandOutInGreyScale)
{
    // WCAG asks 3:1 of the parts of a control one must see; the ratio is of
    // luminance alone, so it holds without colour.
    EXPECT_GE(ContrastRatio(lookFocusRing, lookBackground), 3.0) << "focus ring";
    for (const ButtonState &s : AllStates()) {
        const ButtonLook look = LookOfButton(s);
        EXPECT_GE(ContrastRatio(look.edge, lookBackground), 3.0) << "edge of " << Describe(s);
    }
    // The accent marks the default button by more than its hue.
    EXPECT_GE(ContrastRatio(LookOfButton({true, false, false, false}).face,
                            LookOfButton({false, false, false, false}).face),
              3.0);
}

TEST(Look, HoverAndPressShowInGreyScale)
{
    for (bool isDefault : {false, true}) {
        const Rgb rest = LookOfButton({isDefault, false, false, false}).face;
        const Rgb hover = LookOfButton({isDefault, false, true, false}).face;
        // Press keeps hovered set, so each comparison below differs from the one before it by a
        // single flag.
        const Rgb press = LookOfButton({isDefault, false, true, true}).face;
        EXPECT_GE(ContrastRatio(rest, hover), 1.1) << isDefault;
        EXPECT_GE(ContrastRatio(hover, press), 1.1) << isDefault;
    }
}

TEST(Look, ContrastRatioIsWcags)
{
    // White has luminance 1 and black 0, so (1 + 0.05) / (0 + 0.05) = 21. Swapping the colours
    // must not turn the ratio upside down.
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01);
    // Pure red has luminance 0.2126, so 1.05 / 0.2626 is about 4.00. Equal weights for the three
    // channels would fail here.
    EXPECT_NEAR(ContrastRatio({0xff, 0x00, 0x00}, {255, 255, 255}), 4.00, 0.01);
    EXPECT_NEAR(ContrastRatio({0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}), 1.0, 1e-9);
}

TEST(Look, ShapeScalesWithTheDpi)
{
    const ButtonShape at96 = ShapeOfButton(1), at192 = ShapeOfButton(2);
    EXPECT_EQ(at96.radius, 6);
    EXPECT_EQ(at96.edge, 1);
    EXPECT_EQ(at192.radius, 12);
    EXPECT_EQ(at192.ringWidth, 2 * at96.ringWidth);
    // A tiny scale still draws an edge and a ring.
    EXPECT_GE(ShapeOfButton(0.1).edge, 1);
    EXPECT_GE(ShapeOfButton(0.1).ringWidth, 1);
}

unsigned At(const std::vector<unsigned char> &mask, int width, int x, int y)
{
    // The mask is stored row by row: in a width of 88, pixel (3, 2) is byte 179. The index is not
    // checked, so x and y must lie inside the mask.
    return mask[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

struct CoverageCase {
    const char *name;
    int width, height, radius;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const CoverageCase &c, std::ostream *os)
{
    *os << c.name;
}

class Coverage : public testing::TestWithParam<CoverageCase> {};

TEST_P(Coverage, RoundsTheCornersOnly)
{
    const CoverageCase &c = GetParam();
    const std::vector<unsigned char> mask = RoundedCoverage(c.width, c.height, c.radius);
    // An ASSERT, because a mask of the wrong size would send At past its end.
    ASSERT_EQ(mask.size(), std::size_t(c.width) * std::size_t(c.height));
    // A radius goes no further than half the shorter side: 40 x 10 with radius 30 gives 5, and one
    // pixel gives 0, so it has no corner at all.
    const int r = std::min(c.radius, std::min(c.width, c.height) / 2);
    bool partial = false;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const unsigned v = At(mask, c.width, x, y);
            // The same in all four corners.
            ASSERT_EQ(v, At(mask, c.width, c.width - 1 - x, y)) << x << "," << y;
            ASSERT_EQ(v, At(mask, c.width, x, c.height - 1 - y)) << x << "," << y;
            const bool inCorner = (x < r || x >= c.width - r) && (y < r || y >= c.height - r);
            if (!inCorner) {
                ASSERT_EQ(v, 255u) << "outside the corners, at " << x << "," << y;
            }
            partial = partial || (v > 0 && v < 255);
        }
    if (r >= 2) {
        // The very corner is left out, the arc is smoothed, and coverage
        // grows from the corner inwards.
        EXPECT_EQ(At(mask, c.width, 0, 0), 0u);
        EXPECT_TRUE(partial);
        for (int i = 1; i < r; ++i)
            EXPECT_GE(At(mask, c.width, i, i), At(mask, c.width, i - 1, i - 1)) << i;
        // For radius 6 this is pixel (5, 5), which touches the arc's centre at (6, 6) and so is
        // fully covered.
        EXPECT_EQ(At(mask, c.width, r - 1, r - 1), 255u);
    }
}

const CoverageCase coverageCases[] = {
    {"a button at 96 dpi", 88, 32, 6},
    {"a button at 192 dpi", 176, 64, 12},
    {"radius larger than half the height: a pill", 40, 10, 30},
    {"no radius: square", 10, 6, 0},
    {"one pixel", 1, 1, 6},
};

INSTANTIATE_TEST_SUITE_P(Table, Coverage, testing::ValuesIn(coverageCases));

TEST(Coverage, NothingForAnEmptyRectangle)
{
    EXPECT_TRUE(RoundedCoverage(0, 10, 3).empty());
    EXPECT_TRUE(RoundedCoverage(-5, 10, 3).empty());
}

} // namespace
