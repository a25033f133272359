/*
 * Does the box's server queries and library set-up in one place, leaving atoms, dpi and monitor in
 * facts.
 */
#include "x11_server.h"

#include <X11/Xft/Xft.h>
#include <X11/extensions/Xrender.h>

#include "x11_client.h"
#include "x11_monitors.h"
#include "x11_primary_font.h"

namespace {

const char *const atomNames[AtomCount] = {
    "WM_PROTOCOLS",        "WM_DELETE_WINDOW", "_NET_WM_PING",
    "_NET_WM_NAME",        "_NET_WM_ICON_NAME", "UTF8_STRING",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_PID",
    "_NET_ACTIVE_WINDOW",  "_NET_SUPPORTING_WM_CHECK"};

} // namespace

void AskServer(Display *display, ServerFacts &facts)
{
    // False has the server create the atoms it lacks; they come back in the order of atomNames.
    lib::XInternAtoms(display, const_cast<char **>(atomNames), AtomCount, False, facts.atoms);
    facts.dpi = ScreenDpi(display);
    facts.monitor = MonitorForBox(display, DefaultScreen(display));
    // The results are dropped: Xrender and Xft remember them for the drawing that follows.
    lib::XRenderQueryFormats(display);
    lib::XftDefaultHasRender(display);
    lib::XftInitFtLibrary();
}
