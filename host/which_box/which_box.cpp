#include "which_box.h"

#include "tty_box.h"
#include "x11_box.h"

BoxAnswer ShowBox(const char *caption, const char *text, BoxButtons buttons)
{
    BoxAnswer answer = AnswerNone;
    if (ShowX11Box(caption, text, buttons, answer))
        return answer;
    return ShowTerminalBox(caption, text, buttons);
}
