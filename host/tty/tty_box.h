#pragma once

#include "box.h"
#include "tty_question.h"

// Shows the prepared question on its terminal and blocks until it is
// answered; the terminal is closed then. AnswerNone when there is no
// terminal, or the question ended without a choice.
BoxAnswer ShowTerminalBox(TerminalQuestion &question, BoxButtons buttons);
