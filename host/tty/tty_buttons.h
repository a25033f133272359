#pragma once

#include <string>

#include "box_state.h"

// The button line with the focused button in brackets: "[Yes]  No" or
// " Yes  [No]" (the words stay in place as the brackets move), or "[OK]".
std::string ButtonLine(const BoxState &state);
