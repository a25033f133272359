#include <windows.h>

#include "box.h"

HWND GetFocus()
{
    // The programs create no window of their own.
    return nullptr;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    const unsigned buttons = type & MB_TYPEMASK;
    const int answer = ShowX11Box(caption, text, buttons);
    if (answer != NoDisplay)
        return answer;
    return ShowTerminalBox(caption, text, buttons);
}
