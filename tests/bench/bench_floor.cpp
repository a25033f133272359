// The floor the box's start-up is measured against: a bare Xlib window that
// draws the text with plain Xft in the box's font, and nothing else (no
// wrapping, shaping, buttons or back pixmap), linked with nothing else
// either. Waits until it is killed.
//   bench_floor TEXT
#include <cstring>

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include "x11_primary_font.h"

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    const int screen = DefaultScreen(display);
    // The same font as the box, found the same way.
    FcPattern *request = nullptr;
    XftFont *font = OpenPrimaryFont(display, screen, ScreenDpi(display), request);
    if (font == nullptr)
        return 1;
    const FcChar8 *text = reinterpret_cast<const FcChar8 *>(argv[1]);
    const int length = int(std::strlen(argv[1]));
    XGlyphInfo extents;
    XftTextExtentsUtf8(display, font, text, length, &extents);
    const int padding = 12;
    const unsigned width = unsigned(extents.xOff + 2 * padding);
    const unsigned height = unsigned(font->ascent + font->descent + 2 * padding);
    XSetWindowAttributes attributes;
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = ExposureMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XftDraw *draw = XftDrawCreate(display, window, DefaultVisual(display, screen), DefaultColormap(display, screen));
    XftColor ink;
    XftColorAllocName(display, DefaultVisual(display, screen), DefaultColormap(display, screen), "#1e1e1e", &ink);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            XftDrawStringUtf8(draw, &ink, font, padding, padding + font->ascent, text, length);
    }
}
