#pragma once

#include <cstdint>

#include "box_copy.h"
#include "wayland-client-protocol.h"

// Ctrl+C on the Wayland box: the box as text (box_copy.h) on the clipboard
// through the seat's data device, for as long as the box is up and nobody
// else copies, as the X box holds its CLIPBOARD.

struct WlCopy {
    wl_data_device *device; // null where the compositor has no clipboard
    wl_data_source *source; // what the box offers now, or null
    wl_data_offer *offer;   // the last offer the compositor made the box, or null
    CopiedBox copied;
};

// The seat's data device, when the compositor has a manager of them.
void StartCopy(WlCopy &copy, wl_data_device_manager *manager, wl_seat *seat);

// Offers the box as text, for the key press of serial.
void CopyToClipboard(WlCopy &copy, wl_data_device_manager *manager, uint32_t serial, const char *caption,
                     const std::u32string &text, const BoxLabels &labels);

void StopCopy(WlCopy &copy);
