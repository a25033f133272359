#pragma once

#include <cstdint>

#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

// What the input helpers need of the compositor: its seat and the managers
// of virtual devices it offers (null where it offers none).
struct WaySeat {
    wl_display *display;
    wl_registry *registry;
    wl_seat *seat;
    zwp_virtual_keyboard_manager_v1 *keyboards;
    zwlr_virtual_pointer_manager_v1 *pointers;
};

// Connects to WAYLAND_DISPLAY and binds what it finds; false, said on
// standard error, when there is no compositor or no seat.
bool ConnectSeat(WaySeat &seat);

void DisconnectSeat(WaySeat &seat);

// Milliseconds of the monotonic clock, as input devices stamp their events.
uint32_t NowMs();

// The next command from standard input without its newline, at most size - 1
// characters; false at its end.
bool ReadCommand(char *line, int size);

// After a command has reached the compositor: "ok" on standard output, so that
// the script waits for it rather than for a guessed time.
void Acknowledge();
