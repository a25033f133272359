#pragma once

#include <poll.h>
#include <string>

#include "a11y_tree.h"

// The box on the AT-SPI accessibility bus, for screen readers. Nothing here
// waits on a bus: the connection is made on a thread of its own, and after
// that only what is ready is read or written. Any failure leaves the box
// as it would be without it.
struct A11y;

// Where the window is on the screen now, asked only when a reader wants to
// know: the box's own answer, as the box knows its window.
typedef void (*A11yWhere)(void *context, int &x, int &y);

// Whether there is a session bus to ask whether assistive technology is on;
// without one, A11yStart does nothing, and what it needs need not be found.
bool A11yMayJoin();

// Starts joining the bus when assistive technology is on in the session.
// rootBus is the address the X root window gives (AT_SPI_BUS), or empty.
// Null when there is nothing to do: no session bus, or no thread.
A11y *A11yStart(const A11yView &view, const std::string &rootBus, A11yWhere where, void *context);

// The descriptor to wait on with the box's own, with the events wanted:
// 0 or 1 of them.
int A11yPollFds(A11y *a11y, pollfd *fds);

// Does what the bus has brought, once the wait on the descriptors A11yPollFds
// gave has returned: the index of the button a reader pressed, for the box
// to answer as a click on it would, or -1.
int A11yDispatch(A11y *a11y, const pollfd *fds, int count);

// Tells readers what changed: the window shown, the focus moved.
void A11yUpdate(A11y *a11y, const A11yNow &now);

// The box laid out anew, in a window a window manager has resized: where
// its parts are now.
void A11yRelaid(A11y *a11y, const A11yView &view);

// Leaves the bus; a connection still being made is left to its thread.
void A11yStop(A11y *a11y);
