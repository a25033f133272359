#pragma once

#include <vector>

// How the box looks: its colours, the shape of its buttons and the coverage
// of their rounded corners. Pure, so that the unit tables can hold the
// colours to their contrast and a window system only paints what this says.

struct Rgb {
    unsigned char r, g, b;
};

// Every colour the box is drawn in, so that a box can have them all ready
// (allocated once, where a colormap needs that) before it draws.
enum LookColour {
    ColourBackground, // the window's
    ColourInk,        // the text's, and a plain button's label
    ColourFocusRing,  // dark on the light background, so that it reads without colour too
    ColourAccentFace, // the default button's face: at rest, under the pointer, held down
    ColourAccentFaceHovered,
    ColourAccentFacePressed,
    ColourAccentEdge,
    ColourAccentInk,
    ColourFace, // any other button's
    ColourFaceHovered,
    ColourFacePressed,
    ColourEdge,
    LookColourCount
};

// The two looks: light, and dark for a desktop that prefers it, each with
// the same contrasts.
enum LookScheme { SchemeLight, SchemeDark };

Rgb RgbOf(LookColour colour, LookScheme scheme = SchemeLight);

// The look the user asked for: the X resource (colorScheme "dark" or
// "light", any case; null where unset) first, for it names this tool; then
// the desktop's preference as its portal gives it (1 dark, 2 light, 0 or
// any other none, -1 where no portal answered); light when neither says.
LookScheme SchemeOf(const char *resource, long portalValue);

struct ButtonState {
    bool isDefault; // the accent marks it
    bool focused;
    bool hovered;
    bool pressed; // held down with the pointer on it
};

struct ButtonLook {
    LookColour face, edge, ink;
};

ButtonLook LookOfButton(const ButtonState &state);

// The WCAG contrast ratio of two colours, from 1 to 21.
double ContrastRatio(const Rgb &a, const Rgb &b);

// Whether white is nearer to c than black: what stands in for c where a
// colormap has no cell left for it.
bool NearerWhite(const Rgb &c);

// In pixels at a scale (dpi / 96).
struct ButtonShape {
    int radius;    // of the corners
    int edge;      // width of the visible edge
    int ringGap;   // background between the button and its focus ring
    int ringWidth; // of the focus ring
};

ButtonShape ShapeOfButton(double scale);

// How much of each pixel of a width x height rectangle with corners of that
// radius is covered, 0 to 255, row by row: the mask its anti-aliased fill is
// painted through.
std::vector<unsigned char> RoundedCoverage(int width, int height, int radius);
