#include "x11_a11y.h"

#include <X11/Xatom.h>

std::string AtSpiBusOfRoot(Display *display, int screen)
{
    // Only looked up: a display without the atom has no such bus.
    const Atom property = XInternAtom(display, "AT_SPI_BUS", True);
    if (property == None)
        return std::string();
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string address;
    if (XGetWindowProperty(display, RootWindow(display, screen), property, 0, 1024, False, XA_STRING, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8)
        address.assign(reinterpret_cast<const char *>(data), count);
    if (data)
        XFree(data);
    return address;
}

void WindowOnScreen(Display *display, int screen, Window window, int &x, int &y)
{
    Window child;
    if (!XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &x, &y, &child))
        x = y = 0;
}
