// One virtual keyboard with a real keymap, held for the whole case, so that
// the box reads keys by their place as it would from a real one.
//   way_keyboard LAYOUTS        (as "us,ru")
// Prints "ready" once the compositor has the keyboard and its keymap; then
// reads commands on standard input, one a line, and answers each with "ok"
// once the compositor has it:
//   key CODE     press and release the key of that evdev code (28 Return)
//   down CODE    press it and hold it (42, left Shift)
//   up CODE      release it
//   group N      lock keyboard group N (0 the first layout)
//   keymap LAYOUTS   a new keymap in place of the old one, as a user's
//                change of layouts sends one
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include <xkbcommon/xkbcommon.h>

#include "way_seat.h"

namespace {

// The compositor takes the keymap as a file: a sealed-off memory file of the
// keymap's text with its terminating NUL, as wl_keyboard sends one.
bool SendKeymap(zwp_virtual_keyboard_v1 *keyboard, xkb_keymap *keymap)
{
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (text == nullptr)
        return false;
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
    std::free(text);
    if (written)
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
    if (fd >= 0)
        close(fd);
    return written;
}

// The modifiers as the keymap's own state has them after each key, as a real
// keyboard's driver reports them.
void SendModifiers(zwp_virtual_keyboard_v1 *keyboard, xkb_state *state)
{
    zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
}

// Evdev codes are X keycodes less 8.
void Key(zwp_virtual_keyboard_v1 *keyboard, xkb_state *state, uint32_t code, bool down)
{
    zwp_virtual_keyboard_v1_key(keyboard, NowMs(), code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (xkb_state_update_key(state, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP) != 0)
        SendModifiers(keyboard, state);
}

xkb_keymap *NewKeymap(xkb_context *context, const char *layouts)
{
    const xkb_rule_names names = {"evdev", "pc105", layouts, "", ""};
    return xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

// A new keymap and a fresh state of it, sent; the old ones released.
bool ReplaceKeymap(zwp_virtual_keyboard_v1 *keyboard, xkb_context *context, const char *layouts,
                   xkb_keymap *&keymap, xkb_state *&state)
{
    xkb_keymap *next = NewKeymap(context, layouts);
    if (next == nullptr) {
        std::fprintf(stderr, "way_keyboard: no keymap for %s\n", layouts);
        return false;
    }
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    keymap = next;
    state = xkb_state_new(keymap);
    return SendKeymap(keyboard, keymap);
}

bool Run(WaySeat &seat, zwp_virtual_keyboard_v1 *keyboard, xkb_context *context, xkb_keymap *&keymap,
         xkb_state *&state)
{
    char line[64];
    while (ReadCommand(line, sizeof line)) {
        char word[16], argument[32];
        if (std::sscanf(line, "%15s %31s", word, argument) != 2) {
            std::fprintf(stderr, "way_keyboard: cannot read \"%s\"\n", line);
            return false;
        }
        const unsigned value = unsigned(std::strtoul(argument, nullptr, 10));
        if (std::strcmp(word, "keymap") == 0) {
            if (!ReplaceKeymap(keyboard, context, argument, keymap, state))
                return false;
        } else if (std::strcmp(word, "key") == 0) {
            Key(keyboard, state, value, true);
            // Apart in time, as fingers are: a release in the same
            // millisecond is no real key.
            if (wl_display_roundtrip(seat.display) < 0)
                return false;
            usleep(20000);
            Key(keyboard, state, value, false);
        } else if (std::strcmp(word, "down") == 0 || std::strcmp(word, "up") == 0) {
            Key(keyboard, state, value, word[0] == 'd');
        } else if (std::strcmp(word, "group") == 0) {
            xkb_state_update_mask(state, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                  xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                  xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED), 0, 0, value);
            SendModifiers(keyboard, state);
        } else {
            std::fprintf(stderr, "way_keyboard: no command \"%s\"\n", word);
            return false;
        }
        if (wl_display_roundtrip(seat.display) < 0)
            return false;
        Acknowledge();
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: way_keyboard LAYOUTS\n");
        return 2;
    }
    WaySeat seat;
    if (!ConnectSeat(seat))
        return 1;
    if (seat.keyboards == nullptr) {
        std::fprintf(stderr, "way_keyboard: the compositor offers no virtual keyboards\n");
        return 1;
    }
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap *keymap = context ? NewKeymap(context, argv[1]) : nullptr;
    if (keymap == nullptr) {
        std::fprintf(stderr, "way_keyboard: no keymap for %s\n", argv[1]);
        return 1;
    }
    xkb_state *state = xkb_state_new(keymap);
    zwp_virtual_keyboard_v1 *keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(seat.keyboards, seat.seat);
    bool ok = SendKeymap(keyboard, keymap) && wl_display_roundtrip(seat.display) >= 0;
    if (ok) {
        std::puts("ready");
        std::fflush(stdout);
        ok = Run(seat, keyboard, context, keymap, state);
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(seat.display);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    DisconnectSeat(seat);
    return ok ? 0 : 1;
}
