#include "which_box.h"

#include "tty_box.h"
#include "x11_box.h"

BoxAnswer ShowBox(const char *caption, const char *text, BoxButtons buttons)
{
    // The terminal's question is made first, while this is the only thread:
    // see tty_question.h.
    TerminalQuestion question = PrepareTerminalQuestion(caption, text);
    BoxAnswer answer = AnswerNone;
    if (ShowX11Box(caption, text, buttons, answer)) {
        DropTerminalQuestion(question);
        return answer;
    }
    return ShowTerminalBox(question, buttons);
}
