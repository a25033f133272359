#include "x11_connect.h"

#include <cstdlib>
#include <mutex>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include "connecting_thread.h"
#include "desktop_portal.h"
#include "thread_left_behind.h"
#include "x11_client.h"
#include "x11_errors.h"
#include "x11_libraries.h"

namespace {

// XOpenDisplay has no time limit of its own: a display that accepts the
// connection and never answers would hang the tool for ever. Past this from
// the start, the display counts as none.
const int ConnectMilliseconds = 5000;

// What the connecting thread hands over, under the lock: the display and
// what it said, or that nobody waits for them any more, in which case the
// thread closes the display.
struct Handover {
    std::mutex lock;
    bool abandoned; // nobody waits any more
    bool given;     // the thread has handed over what it had
    Display *display;
    ServerFacts facts;
};

Handover handover;

// On the connecting thread, where it says that it is done; elsewhere -1.
thread_local int connectionDone = -1;

bool Abandoned()
{
    const std::lock_guard<std::mutex> guard(handover.lock);
    return handover.abandoned;
}

// Hands the display and what it said to the box, unless nobody waits for
// them any more or they were handed over already, and says it is done.
// Whether they were taken.
bool HandOver(Display *display, const ServerFacts &facts)
{
    bool taken;
    {
        const std::lock_guard<std::mutex> guard(handover.lock);
        taken = !handover.abandoned && !handover.given;
        if (taken) {
            handover.display = display;
            handover.facts = facts;
        }
        handover.given = true;
    }
    SayConnected(connectionDone);
    return taken;
}

void Connect(int done)
{
    connectionDone = done;
    // Xlib itself is loaded here, under the time limit, and only where a
    // display is named: without one the connection fails at once.
    const char *name = std::getenv("DISPLAY");
    const bool loaded = name && *name && LoadXClient();
    // Xlib's handlers would end the tool with status 1 and words on stderr:
    // ours are in place before the first request.
    if (loaded)
        CatchServerErrors();
    Display *display = loaded ? lib::XOpenDisplay(nullptr) : nullptr;
    // Without its libraries the box cannot be shown: that is no display.
    if (display && !LoadBoxLibraries()) {
        lib::XCloseDisplay(display);
        display = nullptr;
    }
    ServerFacts facts = {};
    // The questions go on this thread too, under the same time limit: a
    // server that took the connection may still never answer them.
    if (display && !Abandoned())
        AskServer(display, facts);
    facts.portalScheme = display && !Abandoned() ? AskPortalColorScheme() : -1;
    if (!HandOver(display, facts) && display)
        lib::XCloseDisplay(display);
    close(done);
}

} // namespace

void StopIfConnecting()
{
    if (connectionDone < 0)
        return;
    // Lost before the box took it, the display counts as none (the terminal
    // box may take over); lost after it was given up for being late, it is
    // nobody's, and a terminal box that took over goes on. Xlib does not come
    // back from its handler: the thread waits here for the process to end.
    HandOver(nullptr, ServerFacts());
    for (;;)
        pause();
}

Display *OpenDisplayInTime(ServerFacts &facts)
{
    ConnectingThread thread;
    if (!StartConnecting(Connect, ConnectMilliseconds, thread))
        return nullptr;
    // Here rather than on a thread of its own: the start-up measured shorter
    // so. Without a display named, the connection fails at once and nothing
    // needs fonts.
    const char *name = std::getenv("DISPLAY");
    if (name && *name)
        FcInit();
    AwaitConnecting(thread);
    Display *display;
    bool leftBehind;
    {
        const std::lock_guard<std::mutex> guard(handover.lock);
        handover.abandoned = true;
        leftBehind = !handover.given;
        display = handover.display;
        facts = handover.facts;
        handover.display = nullptr;
    }
    // A thread still connecting is left behind: the process must not end
    // through exit() while it may be inside Xlib.
    if (leftBehind)
        NoteThreadLeftBehind();
    return display;
}

