#pragma once

#include <windows.h>

// What one box is made of, in MessageBoxA's argument order.
struct MessageRequest {
    HWND owner;          // the focus window at the moment of the request, usually none
    const char *text;    // the command tail, as typed
    const char *caption; // MessageCaption
    UINT style;          // the button set alone: MB_OK or MB_YESNO
};

// Shows text under MessageCaption with the given button set and blocks until
// the user answers. Returns MessageBoxA's answer code unchanged (0 or below
// when the box could not be shown).
int ShowMessageRequest(const char *text, UINT buttons);
