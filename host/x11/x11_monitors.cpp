#include "x11_monitors.h"

#include <vector>

#include "x11_client.h"
#include "x11_libraries.h"

namespace {

// Asked of the server first: libXrandr, asked about an extension the server
// does not have, keeps a block it never frees.
bool ServerHas(Display *display, const char *extension)
{
    int opcode, event, error;
    return lib::XQueryExtension(display, extension, &opcode, &event, &error);
}

std::vector<BoxMonitor> RandrMonitors(Display *display, Window root)
{
    std::vector<BoxMonitor> monitors;
    int event, error, major = 0, minor = 0;
    if (!ServerHas(display, "RANDR") || !lib::XRRQueryExtension(display, &event, &error) ||
        !lib::XRRQueryVersion(display, &major, &minor) || major * 100 + minor < 105)
        return monitors;
    int count = 0;
    XRRMonitorInfo *info = lib::XRRGetMonitors(display, root, True, &count);
    if (info == nullptr)
        return monitors;
    for (int i = 0; i < count; ++i)
        monitors.push_back({{info[i].x, info[i].y, info[i].width, info[i].height}, info[i].primary != 0});
    lib::XRRFreeMonitors(info);
    return monitors;
}

std::vector<BoxMonitor> XineramaMonitors(Display *display)
{
    std::vector<BoxMonitor> monitors;
    int event, error;
    if (!ServerHas(display, "XINERAMA") || !lib::XineramaQueryExtension(display, &event, &error) ||
        !lib::XineramaIsActive(display))
        return monitors;
    int count = 0;
    XineramaScreenInfo *info = lib::XineramaQueryScreens(display, &count);
    if (info == nullptr)
        return monitors;
    // Xinerama knows no primary head; its first is the one servers put first.
    for (int i = 0; i < count; ++i)
        monitors.push_back({{info[i].x_org, info[i].y_org, info[i].width, info[i].height}, false});
    lib::XFree(info);
    return monitors;
}

} // namespace

BoxRect MonitorForBox(Display *display, int screen)
{
    const Window root = RootWindow(display, screen);
    const BoxRect whole = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    std::vector<BoxMonitor> monitors = RandrMonitors(display, root);
    if (monitors.empty())
        monitors = XineramaMonitors(display);
    Window rootOut, child;
    int x = 0, y = 0, windowX, windowY;
    unsigned int mask;
    // False when the pointer is on another screen of the display.
    const bool pointerKnown = lib::XQueryPointer(display, root, &rootOut, &child, &x, &y, &windowX, &windowY, &mask);
    return ChooseMonitor(monitors.data(), int(monitors.size()), pointerKnown, x, y, whole);
}
