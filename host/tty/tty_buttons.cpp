#include "tty_buttons.h"

std::string ButtonLine(bool yesNo, int selected)
{
    if (!yesNo)
        return "[OK]";
    return selected == 0 ? "[Yes]  No" : " Yes  [No]";
}
