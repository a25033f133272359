#pragma once

#include "box.h"

// Shows the box on the controlling terminal and blocks until it is answered.
// AnswerNone when there is no terminal, or the question ended without a choice.
BoxAnswer ShowTerminalBox(const char *caption, const char *text, BoxButtons buttons);
