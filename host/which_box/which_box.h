#pragma once

#include "box.h"

// Which box this host shows, in the order tried: a window on the X display
// when one answers in time, else the controlling terminal, else none
// (AnswerNone). The one place a window system joins the list.
BoxAnswer ShowBox(const char *caption, const char *text, BoxButtons buttons);
