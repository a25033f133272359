/*
 * Turns a text and a button set into one blocking message box call.
 */
#include "message_request.h"

#include "message_caption.h"

int ShowMessageRequest(const char *text, UINT buttons)
{
    const MessageRequest request = {GetFocus(), text, MessageCaption, buttons};
    return MessageBoxA(request.owner, request.text, request.caption, request.style);
}
