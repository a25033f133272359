#include <windows.h>

#include "command_line.h"

LPSTR GetCommandLineA()
{
    return HostCommandLine();
}

BOOL IsDBCSLeadByte(BYTE)
{
    // UTF-8 and the single-byte code pages have no double-byte lead bytes.
    return FALSE;
}
