/*
 * Turns the box's state into its button row text.
 */
#include "tty_buttons.h"

std::string ButtonLine(const BoxState &state)
{
    if (state.buttons != ButtonsYesNo)
        return "[OK]";
    // Any focus but 0 brackets No.
    return state.focus == 0 ? "[Yes]  No" : " Yes  [No]";
}
