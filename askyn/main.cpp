#include <cstdio>

#include <windows.h>

#include "command_tail.h"
#include "message_request.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Only a real Yes writes the line; No, a closed box and a box that could
    // not be shown all write nothing. A failed write is no concern of ours:
    // the caller then sees no "1", which is the safe answer.
    if (ShowMessageRequest(CommandTail(), MB_YESNO) == IDYES)
        std::puts("1");
    return 0;
}
