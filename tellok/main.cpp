/*
 * Shows the command tail in a message request with MB_OK, then returns 0.
 */
#include <windows.h>

#include "command_tail.h"
#include "message_request.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ShowMessageRequest(CommandTail(), MB_OK);
    return 0;
}
