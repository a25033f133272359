/*
 * Opens and closes the Wayland connection that the input helpers work through, and carries their
 * commands and answers over standard input and output. ConnectSeat fills a WaySeat from the
 * registry's events; DisconnectSeat gives its members back in reverse order and clears it.
 */
#include "way_seat.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The first seat is kept and later ones are passed over. The pointer manager is bound at version 2
// or at the lower one offered, as binding above the offer is a protocol error.
void Global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    WaySeat &seat = *static_cast<WaySeat *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat.seat == nullptr)
        seat.seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        seat.keyboards = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        seat.pointers = static_cast<zwlr_virtual_pointer_manager_v1 *>(wl_registry_bind(
            registry, name, &zwlr_virtual_pointer_manager_v1_interface, version < 2 ? version : 2));
}

// libwayland aborts on an event whose listener entry is null, so even an ignored event needs a
// function.
void GlobalRemove(void *, wl_registry *, uint32_t)
{
}

const wl_registry_listener registryListener = {Global, GlobalRemove};

} // namespace

bool ConnectSeat(WaySeat &seat)
{
    seat = WaySeat{};
    seat.display = wl_display_connect(nullptr);
    if (seat.display == nullptr) {
        std::fprintf(stderr, "no compositor at WAYLAND_DISPLAY\n");
        return false;
    }
    seat.registry = wl_display_get_registry(seat.display);
    wl_registry_add_listener(seat.registry, &registryListener, &seat);
    // The globals arrive during this roundtrip, so a seat still null after it means none was
    // announced.
    if (wl_display_roundtrip(seat.display) < 0 || seat.seat == nullptr) {
        std::fprintf(stderr, "the compositor offers no seat\n");
        return false;
    }
    return true;
}

void DisconnectSeat(WaySeat &seat)
{
    if (seat.pointers)
        zwlr_virtual_pointer_manager_v1_destroy(seat.pointers);
    if (seat.keyboards)
        zwp_virtual_keyboard_manager_v1_destroy(seat.keyboards);
    if (seat.seat)
        wl_seat_destroy(seat.seat);
    if (seat.registry)
        wl_registry_destroy(seat.registry);
    if (seat.display)
        wl_display_disconnect(seat.display);
    seat = WaySeat{};
}

uint32_t NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying; the result wraps about every 49.7 days.
    return uint32_t(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
}

bool ReadCommand(char *line, int size)
{
    if (std::fgets(line, size, stdin) == nullptr)
        return false;
    line[std::strcspn(line, "\r\n")] = '\0';
    return true;
}

void Acknowledge()
{
    std::puts("ok");
    // Output to a pipe is buffered, so without the flush the script would wait for an answer still
    // held here.
    std::fflush(stdout);
}
