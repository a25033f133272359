#include "x11_a11y.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "a11y.h"
#include "a11y_keys.h"
#include "x11_client.h"

std::string AtSpiBusOfRoot(Display *display, int screen)
{
    // Only looked up: a display without the atom has no such bus.
    const Atom property = lib::XInternAtom(display, "AT_SPI_BUS", True);
    if (property == None)
        return std::string();
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string address;
    if (lib::XGetWindowProperty(display, RootWindow(display, screen), property, 0, 1024, False, XA_STRING, &type,
                                &format, &count, &after, &data) == Success &&
        data && format == 8)
        address.assign(reinterpret_cast<const char *>(data), count);
    if (data)
        lib::XFree(data);
    return address;
}

void WindowOnScreen(Display *display, int screen, Window window, int &x, int &y)
{
    Window child;
    if (!lib::XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &x, &y, &child))
        x = y = 0;
}

bool KeyTakenByReader(A11y *a11y, XEvent &event)
{
    if (!a11y || (event.type != KeyPress && event.type != KeyRelease) || event.xany.send_event)
        return false;
    XKeyEvent &key = event.xkey;
    char typed[16];
    KeySym keysym = NoSymbol;
    const int length = lib::XLookupString(&key, typed, sizeof typed - 1, &keysym, nullptr);
    typed[length > 0 ? length : 0] = '\0';
    const char *name = keysym == NoSymbol ? nullptr : lib::XKeysymToString(keysym);
    return A11yKeyTaken(a11y, KeyAsGtkTellsIt(event.type == KeyPress, std::uint32_t(keysym), key.keycode, key.state,
                                              std::uint32_t(key.time), typed, name));
}

bool HasKeyboardAfter(const XFocusChangeEvent &change, bool had)
{
    // NotifyPointer tells of the window under the pointer while the focus
    // follows it from the root, not of the window's own focus; the box has
    // no inferior windows for the focus to move to and keep.
    if (change.detail == NotifyPointer || change.detail == NotifyPointerRoot || change.detail == NotifyDetailNone)
        return had;
    if (change.type == FocusOut && change.detail == NotifyInferior)
        return had;
    return change.type == FocusIn;
}
