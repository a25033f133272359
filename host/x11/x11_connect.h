#pragma once

#include <X11/Xlib.h>

#include "x11_server.h"

// The display and what it said, or null when there is none or it has not
// answered in time. The connection is made on a thread of its own, so that
// it can be waited for with a limit; one that is late is left behind (the
// process ends soon: see thread_left_behind.h), and closes what it opens once
// it is done. Meanwhile this thread has fontconfig read its configuration
// and font lists, most of the start-up, which needs no display. From here on
// an ending signal ends the tool where it comes (EndAtOnce).
Display *OpenDisplayInTime(ServerFacts &facts);

// For the handler of a lost connection: on the thread that connects, the
// loss stops that thread and no more; elsewhere it does nothing.
void StopIfConnecting();
