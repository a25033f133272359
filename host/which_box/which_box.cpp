#include "which_box.h"

#include <cstdlib>
#include <cstring>

#include "tty_box.h"
#include "wl_box.h"
#include "x11_box.h"

FirstBox FirstBoxFor(const char *backend)
{
    if (backend && std::strcmp(backend, "x11") == 0)
        return FirstX11;
    if (backend && std::strcmp(backend, "tty") == 0)
        return FirstTerminal;
    return FirstWayland;
}

BoxAnswer ShowBox(const char *caption, const char *text, BoxButtons buttons)
{
    const FirstBox first = FirstBoxFor(std::getenv("ASKYN_BACKEND"));
    BoxAnswer answer = AnswerNone;
    if (first == FirstWayland && ShowWaylandBox(caption, text, buttons, answer))
        return answer;
    if (first != FirstTerminal && ShowX11Box(caption, text, buttons, answer))
        return answer;
    return ShowTerminalBox(caption, text, buttons);
}
