#pragma once

#include <string>

// The button line with the selected button in brackets: "[Yes]  No" or
// " Yes  [No]" (the words stay in place as the brackets move), or "[OK]".
std::string ButtonLine(bool yesNo, int selected);
