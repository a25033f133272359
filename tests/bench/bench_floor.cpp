// The floor the box's start-up is measured against: a bare Xlib window that
// draws the text with plain Xft in the box's font, and nothing else (no
// wrapping, shaping, buttons or back pixmap), linked with nothing else
// either; Xlib and Xft are loaded as the box loads them. Waits until it is
// killed.
//   bench_floor TEXT
#include <cstring>

#include "x11_client.h"
#include "x11_primary_font.h"

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    // The three calls of Xft the box has no need of, from the library the
    // box loaded.
    void *xft = OpenLibrary("libXft.so.2");
    decltype(&XftTextExtentsUtf8) textExtents;
    decltype(&XftColorAllocName) colorAllocName;
    decltype(&XftDrawStringUtf8) drawString;
    if (!LoadXClient() || !FindFunction(xft, "XftTextExtentsUtf8", textExtents) ||
        !FindFunction(xft, "XftColorAllocName", colorAllocName) || !FindFunction(xft, "XftDrawStringUtf8", drawString))
        return 1;
    Display *display = lib::XOpenDisplay(nullptr);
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
    textExtents(display, font, text, length, &extents);
    const int padding = 12;
    const unsigned width = unsigned(extents.xOff + 2 * padding);
    const unsigned height = unsigned(font->ascent + font->descent + 2 * padding);
    XSetWindowAttributes attributes;
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = ExposureMask;
    const Window window =
        lib::XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XftDraw *draw =
        lib::XftDrawCreate(display, window, DefaultVisual(display, screen), DefaultColormap(display, screen));
    XftColor ink;
    colorAllocName(display, DefaultVisual(display, screen), DefaultColormap(display, screen), "#1e1e1e", &ink);
    lib::XMapWindow(display, window);
    for (;;) {
        XEvent event;
        lib::XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            drawString(draw, &ink, font, padding, padding + font->ascent, text, length);
    }
}
