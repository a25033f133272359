#include "x11_errors.h"

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "x11_client.h"
#include "x11_connect.h"

namespace {

bool requestFailed;

struct ExpectedError {
    unsigned char request;
    unsigned char error;
};

// The errors that are no reason to give up, each for its own reason.
const ExpectedError expectedErrors[] = {
    // The focus is asked for on a map, a press or a reparenting; a window
    // manager may have unmapped or reparented the box by the time the server
    // sees it.
    {X_SetInputFocus, BadMatch},
    // Another client's window, which may be gone by the time the server
    // sees the request: a clipboard reader's.
    {X_SendEvent, BadWindow},
    {X_ChangeProperty, BadWindow},
    {X_GetProperty, BadWindow},
};

int OnProtocolError(Display *, XErrorEvent *error)
{
    for (const ExpectedError &expected : expectedErrors)
        if (error->request_code == expected.request && error->error_code == expected.error)
            return 0;
    // Any other means the box is not what it should be: give up without an
    // answer.
    requestFailed = true;
    return 0;
}

int OnConnectionLost(Display *)
{
    StopIfConnecting();
    // Nothing is written to standard output while the box is up, so ending
    // here gives what a box that could not go on must: no answer, status 0.
    // Xlib itself would end with status 1.
    std::_Exit(0);
}

} // namespace

void CatchServerErrors()
{
    lib::XSetErrorHandler(OnProtocolError);
    lib::XSetIOErrorHandler(OnConnectionLost);
}

bool RequestFailed()
{
    return requestFailed;
}
