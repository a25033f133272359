#include "command_tail.h"

#include "skip_program_name.h"

#include <windows.h>

static int IsAnsiLeadByte(unsigned char c)
{
    return IsDBCSLeadByte(c) != FALSE;
}

const char *CommandTail()
{
    // Not WinMain's lpCmdLine: the start-up code builds that in a copy by a
    // different rule (high bytes count as blanks, quotes toggle).
    return SkipProgramName(GetCommandLineA(), IsAnsiLeadByte);
}
