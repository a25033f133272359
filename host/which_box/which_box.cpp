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
    // The terminal's question is made first, while this is the only thread:
    // see tty_question.h. The Wayland box's connecting thread comes next.
    TerminalQuestion question = PrepareTerminalQuestion(caption, text);
    BoxAnswer answer = AnswerNone;
    if ((first == FirstWayland && ShowWaylandBox(caption, text, buttons, answer)) ||
        (first != FirstTerminal && ShowX11Box(caption, text, buttons, answer))) {
        DropTerminalQuestion(question);
        return answer;
    }
    return ShowTerminalBox(question, buttons);
}
