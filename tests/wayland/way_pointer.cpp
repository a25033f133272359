// One virtual pointer, held for the whole case: wlroots' pointer made and
// dropped at once clicks nothing.
//   way_pointer
// Prints "ready" once the compositor has it; then reads commands on standard
// input, one a line, and answers each with "ok" once the compositor has it:
//   move X Y WIDTH HEIGHT   to X, Y of the output layout WIDTH x HEIGHT
//   down                    press the left button and hold it
//   up                      release it
#include <cstdio>
#include <cstring>

#include <linux/input-event-codes.h>

#include "way_seat.h"

namespace {

bool Run(WaySeat &seat, zwlr_virtual_pointer_v1 *pointer)
{
    char line[64];
    while (ReadCommand(line, sizeof line)) {
        unsigned x, y, width, height;
        if (std::sscanf(line, "move %u %u %u %u", &x, &y, &width, &height) == 4 && x < width && y < height) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), x, y, width, height);
        } else if (std::strcmp(line, "down") == 0 || std::strcmp(line, "up") == 0) {
            zwlr_virtual_pointer_v1_button(pointer, NowMs(), BTN_LEFT,
                                           line[0] == 'd' ? WL_POINTER_BUTTON_STATE_PRESSED
                                                          : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            std::fprintf(stderr, "way_pointer: cannot read \"%s\"\n", line);
            return false;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(seat.display) < 0)
            return false;
        Acknowledge();
    }
    return true;
}

} // namespace

int main()
{
    WaySeat seat;
    if (!ConnectSeat(seat))
        return 1;
    if (seat.pointers == nullptr) {
        std::fprintf(stderr, "way_pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(seat.pointers, seat.seat);
    bool ok = wl_display_roundtrip(seat.display) >= 0;
    if (ok) {
        std::puts("ready");
        std::fflush(stdout);
        ok = Run(seat, pointer);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(seat.display);
    DisconnectSeat(seat);
    return ok ? 0 : 1;
}
