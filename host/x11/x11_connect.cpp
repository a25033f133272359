#include "x11_connect.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include "desktop_portal.h"
#include "ending_signals.h"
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
    const char ready = 1;
    if (write(connectionDone, &ready, 1) < 0) {
        // Nobody reads any more.
    }
    return taken;
}

void Connect(int done)
{
    // Signals are for the thread that shows the box, whichever box it is: one
    // taken here would never end that box's wait.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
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

long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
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
    const long long deadline = NowMilliseconds() + ConnectMilliseconds;
    int done[2];
    if (pipe2(done, O_CLOEXEC) != 0)
        return nullptr;
    try {
        std::thread(Connect, done[1]).detach();
    } catch (const std::system_error &) {
        close(done[0]);
        close(done[1]);
        return nullptr;
    }
    // From here an ending signal ends the tool where it comes: while
    // fontconfig reads, while the box is made and while it is up, whatever
    // the server does. The connecting thread was made with them blocked.
    EndAtOnce(true);
    // Here rather than on a thread of its own: the start-up measured shorter
    // so. Without a display named, the connection fails at once and nothing
    // needs fonts.
    const char *name = std::getenv("DISPLAY");
    if (name && *name)
        FcInit();
    pollfd answer = {done[0], POLLIN, 0};
    for (;;) {
        // Past the deadline, once more without waiting: a display that
        // answered while fontconfig read is taken.
        const long long left = std::max(0LL, deadline - NowMilliseconds());
        const timespec wait = {time_t(left / 1000), long(left % 1000) * 1000000};
        const int ready = ppoll(&answer, 1, &wait, nullptr);
        if (ready > 0 || (ready < 0 && errno != EINTR) || left == 0)
            break;
    }
    close(done[0]);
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

