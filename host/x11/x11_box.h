#pragma once

#include "box.h"

// Shows the box on the X display named by DISPLAY, with the narrow caption
// and text as the program passed them, and blocks until it is answered.
// False when no display can be opened, so that the terminal can be tried;
// then answer is untouched.
bool ShowX11Box(const char *caption, const char *text, BoxButtons buttons, BoxAnswer &answer);
