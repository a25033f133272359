#include <gtest/gtest.h>

#include <string>

#include "box_look.h"

namespace {

// Every state a button can be in: the default one or not, focused, under the
// pointer, held down.
std::vector<ButtonState> AllStates()
{
    std::vector<ButtonState> states;
    for (int bits = 0; bits < 16; ++bits)
        states.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0});
    return states;
}

std::string Describe(const ButtonState &s)
{
    return std::string(s.isDefault ? "default" : "other") + (s.focused ? " focused" : "") +
           (s.hovered ? " hovered" : "") + (s.pressed ? " pressed" : "");
}

// Both looks are held to the same contrasts.
class Look : public testing::TestWithParam<LookScheme> {};

TEST_P(Look, AllTextHasContrastOfAtLeast4_5)
{
    const LookScheme scheme = GetParam();
    EXPECT_GE(ContrastRatio(RgbOf(ColourInk, scheme), RgbOf(ColourBackground, scheme)), 4.5) << "the box's text";
    for (const ButtonState &s : AllStates()) {
        const ButtonLook look = LookOfButton(s);
        EXPECT_GE(ContrastRatio(RgbOf(look.ink, scheme), RgbOf(look.face, scheme)), 4.5) << Describe(s);
    }
}

TEST_P(Look, ButtonsAndTheFocusRingStandOutInGreyScale)
{
    const LookScheme scheme = GetParam();
    // WCAG asks 3:1 of the parts of a control one must see; the ratio is of
    // luminance alone, so it holds without colour. The ring lies on the
    // window's face, apart from the button.
    EXPECT_GE(ContrastRatio(RgbOf(ColourFocusRing, scheme), RgbOf(ColourBackground, scheme)), 3.0) << "focus ring";
    for (const ButtonState &s : AllStates()) {
        const ButtonLook look = LookOfButton(s);
        EXPECT_GE(ContrastRatio(RgbOf(look.edge, scheme), RgbOf(ColourBackground, scheme)), 3.0)
            << "edge of " << Describe(s);
    }
    // The accent marks the default button by more than its hue.
    EXPECT_GE(ContrastRatio(RgbOf(LookOfButton({true, false, false, false}).face, scheme),
                            RgbOf(LookOfButton({false, false, false, false}).face, scheme)),
              3.0);
}

TEST_P(Look, HoverAndPressShowInGreyScale)
{
    const LookScheme scheme = GetParam();
    for (bool isDefault : {false, true}) {
        const Rgb rest = RgbOf(LookOfButton({isDefault, false, false, false}).face, scheme);
        const Rgb hover = RgbOf(LookOfButton({isDefault, false, true, false}).face, scheme);
        const Rgb press = RgbOf(LookOfButton({isDefault, false, true, true}).face, scheme);
        EXPECT_GE(ContrastRatio(rest, hover), 1.1) << isDefault;
        EXPECT_GE(ContrastRatio(hover, press), 1.1) << isDefault;
    }
}

// A colour a full colormap cannot give is stood in for by black or white:
// the one of the two that keeps the box's text readable.
TEST_P(Look, EveryColourHasAReadableStandIn)
{
    const LookScheme scheme = GetParam();
    for (int c = 0; c < LookColourCount; ++c) {
        const Rgb colour = RgbOf(LookColour(c), scheme);
        const Rgb standIn = NearerWhite(colour) ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        const Rgb other = NearerWhite(colour) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
        EXPECT_LE(ContrastRatio(colour, standIn), ContrastRatio(colour, other)) << "colour " << c;
    }
    // Text on the background and on the accent stays readable in stand-ins.
    EXPECT_NE(NearerWhite(RgbOf(ColourInk, scheme)), NearerWhite(RgbOf(ColourBackground, scheme)));
    EXPECT_NE(NearerWhite(RgbOf(ColourAccentInk, scheme)), NearerWhite(RgbOf(ColourAccentFace, scheme)));
}

INSTANTIATE_TEST_SUITE_P(Schemes, Look, testing::Values(SchemeLight, SchemeDark),
                         [](const testing::TestParamInfo<LookScheme> &info) {
                             return info.param == SchemeDark ? "dark" : "light";
                         });

// The dark look is dark: its window, and the faces of its plain buttons.
TEST(Look, DarkIsDarkAndLightIsLight)
{
    for (const LookColour c : {ColourBackground, ColourFace, ColourFaceHovered}) {
        EXPECT_FALSE(NearerWhite(RgbOf(c, SchemeDark))) << c;
        EXPECT_TRUE(NearerWhite(RgbOf(c, SchemeLight))) << c;
    }
    EXPECT_TRUE(NearerWhite(RgbOf(ColourInk, SchemeDark)));
    EXPECT_EQ(RgbOf(ColourInk).r, RgbOf(ColourInk, SchemeLight).r);
}

struct SchemeCase {
    const char *resource;
    long portal;
    LookScheme expected;
};

TEST(Look, SchemeIsTheResourcesThenThePortals)
{
    const SchemeCase cases[] = {
        {nullptr, -1, SchemeLight}, {nullptr, 0, SchemeLight},   {nullptr, 1, SchemeDark},
        {nullptr, 2, SchemeLight},  {nullptr, 7, SchemeLight},   {"dark", -1, SchemeDark},
        {"Dark", 2, SchemeDark},    {"DARK", 0, SchemeDark},     {"light", 1, SchemeLight},
        {"LIGHT", 1, SchemeLight},  {"", 1, SchemeDark},         {"darker", 1, SchemeDark},
        {"darker", -1, SchemeLight}, {"dar", 2, SchemeLight},    {"prefer-dark", 0, SchemeLight},
    };
    for (const SchemeCase &c : cases)
        EXPECT_EQ(SchemeOf(c.resource, c.portal), c.expected)
            << (c.resource ? c.resource : "(unset)") << " / " << c.portal;
}

TEST(Look, ContrastRatioIsWcags)
{
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio({0xff, 0x00, 0x00}, {255, 255, 255}), 4.00, 0.01);
    EXPECT_NEAR(ContrastRatio({0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}), 1.0, 1e-9);
}

TEST(Look, ShapeScalesWithTheDpi)
{
    const ButtonShape at96 = ShapeOfButton(1), at192 = ShapeOfButton(2);
    // Twice the dpi, twice every part: the box looks the same, only sharper.
    EXPECT_EQ(at192.radius, 2 * at96.radius);
    EXPECT_EQ(at192.edge, 2 * at96.edge);
    EXPECT_EQ(at192.ringGap, 2 * at96.ringGap);
    EXPECT_EQ(at192.ringWidth, 2 * at96.ringWidth);
    // The edge is inside the rounding, so the corners stay round.
    EXPECT_LT(at96.edge, at96.radius);
    // A tiny scale still draws an edge and a ring.
    EXPECT_GE(ShapeOfButton(0.1).edge, 1);
    EXPECT_GE(ShapeOfButton(0.1).ringWidth, 1);
}

unsigned At(const std::vector<unsigned char> &mask, int width, int x, int y)
{
    return mask[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

struct CoverageCase {
    const char *name;
    int width, height, radius;
};

void PrintTo(const CoverageCase &c, std::ostream *os)
{
    *os << c.name;
}

class Coverage : public testing::TestWithParam<CoverageCase> {};

TEST_P(Coverage, RoundsTheCornersOnly)
{
    const CoverageCase &c = GetParam();
    const std::vector<unsigned char> mask = RoundedCoverage(c.width, c.height, c.radius);
    ASSERT_EQ(mask.size(), std::size_t(c.width) * std::size_t(c.height));
    // No corner rounder than half the shorter side: a pill at most.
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
    if (r == 0)
        return;
    // In a corner, coverage grows from the corner inwards, along every row
    // and every column.
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x) {
            if (x + 1 < r) {
                EXPECT_GE(At(mask, c.width, x + 1, y), At(mask, c.width, x, y)) << x << "," << y << " rightwards";
            }
            if (y + 1 < r) {
                EXPECT_GE(At(mask, c.width, x, y + 1), At(mask, c.width, x, y)) << x << "," << y << " downwards";
            }
        }
    // The pixel at the corner square's inner corner is whole where the arc
    // takes in its far corner, sqrt(2) from the arc's centre; the arc between
    // it and the very corner is smoothed.
    if (r >= 2) {
        EXPECT_EQ(At(mask, c.width, r - 1, r - 1), 255u);
        EXPECT_TRUE(partial);
    }
    // The very corner is left out where the arc passes wholly inside that
    // pixel's inner corner, (1, 1): once 2 (r - 1)^2 >= r^2.
    if (2 * (r - 1) * (r - 1) >= r * r) {
        EXPECT_EQ(At(mask, c.width, 0, 0), 0u);
    }
}

const CoverageCase coverageCases[] = {
    {"a button at 96 dpi", 88, 32, 6},
    {"a button at 144 dpi", 132, 48, 9},
    {"a button at 192 dpi", 176, 64, 12},
    {"corners that just leave the corner pixel out", 20, 20, 4},
    {"small corners", 20, 20, 3},
    {"smaller still", 20, 20, 2},
    {"corners of one pixel", 20, 20, 1},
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
