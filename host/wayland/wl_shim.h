#pragma once

#include <wayland-client-core.h>

// The protocols' inline requests call a few functions of libwayland-client
// by name; the shim defines those names and forwards each to the loaded
// library (wl_libraries.h), so that the tools need not link it. The one
// variadic request is read by its message's signature, which needs the
// interface of each proxy: the shim keeps them from the requests that made
// the proxies, and the display's from here.

// The display's own proxy is of interface (the generated wl_display's).
void NoteDisplayInterface(wl_display *display, const wl_interface *interface);

// A proxy that libwayland made for an event's new object (a data offer) is
// of interface, so that its requests can be read too.
void NoteProxyInterface(wl_proxy *proxy, const wl_interface *interface);
