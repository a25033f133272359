/*
 * Allocates the scheme's colours in the screen's default colormap and gives them back. Both
 * functions go by palette.allocated, which counts the entries held from the first, so after a
 * failure FreePalette still frees just those.
 */
#include "x11_palette.h"

#include "x11_client.h"

bool AllocatePalette(Display *display, int screen, X11Palette &palette)
{
    Visual *visual = DefaultVisual(display, screen);
    const Colormap colormap = DefaultColormap(display, screen);
    for (; palette.allocated < LookColourCount; ++palette.allocated) {
        const Rgb c = RgbOf(LookColour(palette.allocated), palette.scheme);
        const XRenderColor value = {static_cast<unsigned short>(c.r * 257), static_cast<unsigned short>(c.g * 257),
                                    static_cast<unsigned short>(c.b * 257), 0xffff};
        XftColor &colour = palette.colours[palette.allocated];
        if (lib::XftColorAllocValue(display, visual, colormap, &value, &colour))
            continue;
        const unsigned short level = NearerWhite(c) ? 0xffff : 0;
        const XRenderColor blackOrWhite = {level, level, level, 0xffff};
        if (!lib::XftColorAllocValue(display, visual, colormap, &blackOrWhite, &colour))
            return false;
    }
    return true;
}

void FreePalette(Display *display, int screen, X11Palette &palette)
{
    Visual *visual = DefaultVisual(display, screen);
    const Colormap colormap = DefaultColormap(display, screen);
    for (int i = 0; i < palette.allocated; ++i)
        lib::XftColorFree(display, visual, colormap, &palette.colours[i]);
    // At 0 again, a second call frees nothing.
    palette.allocated = 0;
}
