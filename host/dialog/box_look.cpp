/*
 * Works out how the box is to be painted, without painting. SchemeOf picks the scheme,
 * LookOfButton turns a button's state into LookColour names, and RgbOf looks such a name up in the
 * scheme's table. Both tables are indexed by LookColour, so a new colour needs an entry at the
 * same place in each; a missing last entry would read as black.
 */
#include "box_look.h"

#include <algorithm>
#include <cmath>

#include "box_geometry.h"

namespace {

// Light greys with a blue accent, as the desktops' own dialogs have now; in
// the order of LookColour.
const Rgb colours[LookColourCount] = {
    {0xf2, 0xf2, 0xf2}, {0x1f, 0x1f, 0x1f}, {0x26, 0x26, 0x26}, {0x1c, 0x62, 0xc4}, {0x17, 0x55, 0xaa},
    {0x12, 0x46, 0x8c}, {0x10, 0x3e, 0x7c}, {0xff, 0xff, 0xff}, {0xfc, 0xfc, 0xfc}, {0xe6, 0xe6, 0xe6},
    {0xd0, 0xd0, 0xd0}, {0x80, 0x80, 0x80},
};

// Dark greys, the accent a lighter blue with dark ink: the light look's
// contrasts turned over.
const Rgb darkColours[LookColourCount] = {
    {0x2b, 0x2b, 0x2b}, {0xe8, 0xe8, 0xe8}, {0xe0, 0xe0, 0xe0}, {0x8a, 0xb4, 0xf8}, {0xa8, 0xc8, 0xfa},
    {0x6a, 0x9f, 0xf2}, {0xa8, 0xc8, 0xfa}, {0x1a, 0x1a, 0x1a}, {0x3a, 0x3a, 0x3a}, {0x4a, 0x4a, 0x4a},
    {0x5c, 0x5c, 0x5c}, {0x9a, 0x9a, 0x9a},
};

const Rgb white = {0xff, 0xff, 0xff};

// Only value is lowered, so name must be given in lower case. Both must end together: neither
// "dar" nor "darker" matches "dark".
bool Named(const char *value, const char *name)
{
    for (; *value && *name; ++value, ++name)
        if ((*value >= 'A' && *value <= 'Z' ? *value - 'A' + 'a' : *value) != *name)
            return false;
    return *value == '\0' && *name == '\0';
}

// Undoes the sRGB encoding, because the weights in Luminance apply to linear light: a channel of
// 128 gives about 0.216, not a half.
double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Rgb &c)
{
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

} // namespace

Rgb RgbOf(LookColour colour, LookScheme scheme)
{
    return scheme == SchemeDark ? darkColours[colour] : colours[colour];
}

LookScheme SchemeOf(const char *resource, long portalValue)
{
    if (resource && Named(resource, "dark"))
        return SchemeDark;
    if (resource && Named(resource, "light"))
        return SchemeLight;
    // A resource with any other word also ends here and leaves the choice to the portal.
    return portalValue == 1 ? SchemeDark : SchemeLight;
}

ButtonLook LookOfButton(const ButtonState &s)
{
    if (s.isDefault) {
        // Pressed is asked first, since a held button is under the pointer too. The focus changes
        // none of these colours.
        const LookColour face = s.pressed   ? ColourAccentFacePressed
                                : s.hovered ? ColourAccentFaceHovered
                                            : ColourAccentFace;
        return {face, ColourAccentEdge, ColourAccentInk};
    }
    const LookColour face = s.pressed ? ColourFacePressed : s.hovered ? ColourFaceHovered : ColourFace;
    return {face, ColourEdge, ColourInk};
}

double ContrastRatio(const Rgb &a, const Rgb &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of a and b does not matter. Black and white
    // give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool NearerWhite(const Rgb &c)
{
    // The turning point is a luminance near 0.18, so a middle grey of 128 already counts as nearer
    // white.
    return ContrastRatio(c, white) < ContrastRatio(c, {0, 0, 0});
}

ButtonShape ShapeOfButton(double scale)
{
    return {Scaled(scale, 6), Scaled(scale, 1), Scaled(scale, 2), Scaled(scale, 2)};
}

std::vector<unsigned char> RoundedCoverage(int width, int height, int radius)
{
    width = std::max(0, width);
    height = std::max(0, height);
    // At most half the shorter side, so that the corner squares do not overlap: 10 x 6 with radius
    // 5 gets 3.
    radius = std::max(0, std::min(radius, std::min(width, height) / 2));
    std::vector<unsigned char> mask(std::size_t(width) * std::size_t(height), 255);
    // Only the corner squares are partly covered: there, 4x4 samples a pixel
    // against the quarter circle around the square's inner corner.
    const int samples = 4;
    for (int y = 0; y < height; ++y) {
        // The centre of the corner's circle, or -1 in the straight middle, which stays at 255.
        // With height 20 and radius 6, rows 0 to 5 take 6 and rows 14 to 19 take 14.
        const int cy = y < radius ? radius : y >= height - radius ? height - radius : -1;
        if (cy < 0)
            continue;
        for (int x = 0; x < width; ++x) {
            const int cx = x < radius ? radius : x >= width - radius ? width - radius : -1;
            if (cx < 0)
                continue;
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples - cx, py = y + (sy + 0.5) / samples - cy;
                    inside += px * px + py * py <= double(radius) * radius;
                }
            // With radius 1, 13 of the corner pixel's 16 samples lie inside, which gives 13 * 255
            // / 16 = 207.
            mask[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                static_cast<unsigned char>(inside * 255 / (samples * samples));
        }
    }
    return mask;
}
