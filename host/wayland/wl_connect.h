#pragma once

#include "wayland-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include "wl_scale.h"

// The compositor's globals the box binds, and what they have said so far.
struct WaylandOutput {
    wl_output *output;
    uint32_t name; // the global's
    int scale;
    int width, height; // of its current mode, in pixels; 0 until told
};

struct WaylandGlobals {
    wl_display *display;
    wl_registry *registry;
    wl_compositor *compositor;
    wl_shm *shm;
    xdg_wm_base *shell;
    wl_seat *seat;
    uint32_t seatCapabilities;
    bool seatChanged; // its capabilities came anew: the box takes its keyboard and pointer again
    zxdg_decoration_manager_v1 *decorations; // null where the compositor offers none (weston)
    xdg_activation_v1 *activation;           // null where it offers none
    WaylandOutput outputs[MaxOutputs];
    int outputCount;
    bool outputsChanged; // an output came, went or changed its scale
    wl_data_device_manager *dataDevices; // for the clipboard; null where none is offered
    long portalScheme; // the desktop's colour scheme (desktop_portal.h), -1 for none
};

// The globals of the compositor named by WAYLAND_DISPLAY (wayland-0 when
// unset, as libwayland has it), or null when there is none, it lacks what
// the box needs (a compositor, shared memory, xdg-shell) or it has not
// answered in time: then nothing of it is left open for the caller. The
// connection is made on a thread of its own under the same limit as the X
// display's (x11_connect.h); a late one is left behind and closes what it
// opened once done. Meanwhile this thread has fontconfig read its lists. From
// here on an ending signal ends the tool where it comes (EndAtOnce).
WaylandGlobals *ConnectInTime();

// Whether a compositor is named at all, without connecting: WAYLAND_DISPLAY
// or WAYLAND_SOCKET set, or wayland-0 in XDG_RUNTIME_DIR.
bool CompositorNamed();

// Destroys what was bound and closes the connection, with no round trip.
void DisconnectGlobals(WaylandGlobals &globals);
