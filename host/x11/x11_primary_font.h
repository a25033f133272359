#pragma once

#include <X11/Xft/Xft.h>

// The box's own font, chosen as fontconfig chooses it for the display: the
// one place where both the box and the benchmark's bare floor find it.

// The desktop's Xft.dpi, as HiDPI set-ups give it; 96 without one.
double ScreenDpi(Display *display);

// Whether XRender blends on the screen's default visual: where it is
// TrueColor, as on nearly every screen. On others (8-bit PseudoColor, say)
// the server blends into the colours through a table it made before the
// client allocated its own, and text comes out in false colours.
bool ScreenBlends(Display *display, int screen);

// The default sans font at the box's 10 points for dpi, or null; where the
// screen does not blend, drawn without XRender and without anti-aliasing.
// request is the substituted pattern asked with, kept for the fallback
// search; the caller destroys it (it is null when there is no font).
XftFont *OpenPrimaryFont(Display *display, int screen, double dpi, FcPattern *&request);
