#include "box.h"

// Placeholder until the terminal stand-in lands: the box cannot be shown.
int ShowTerminalBox(const char *, const char *, unsigned)
{
    return 0;
}
