#include "box.h"

// Placeholder until the X11 box lands: reports no display.
int ShowX11Box(const char *, const char *, unsigned)
{
    return NoDisplay;
}
