/*
 * Turns the seat's keyboard events into queued WlKeyEvents, with xkbcommon translating keycodes
 * through the compositor's keymap. FollowKeyboard attaches the listener; the keymap and modifier
 * events then keep WlKeymap current, and each key event is read against that state as it arrives.
 * Until a keymap has been taken, keys carry no symbol or text. ReleaseKeyboard lets go of the
 * device only, while FreeKeymap drops the translation state.
 */
#include "wl_keys.h"

#include <sys/mman.h>
#include <unistd.h>

#include "wl_libraries.h"
#include "x11_keys.h"

namespace {

// X keycodes, which xkbcommon's keymaps use, are evdev's plus 8.
const uint32_t EvdevOffset = 8;

} // namespace

bool TakeKeymap(WlKeymap &keys, int fd, std::size_t size)
{
    if (keys.context == nullptr)
        keys.context = lib::xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // An empty mapping is an error for mmap, so size 0 is treated as a failed one.
    void *text = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    // The descriptor is owned here and closed whatever happens next; the mapping outlives it.
    close(fd);
    if (text == MAP_FAILED || keys.context == nullptr) {
        if (text != MAP_FAILED)
            munmap(text, size);
        return false;
    }
    xkb_keymap *keymap = lib::xkb_keymap_new_from_string(keys.context, static_cast<const char *>(text),
                                                         XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    xkb_state *state = keymap ? lib::xkb_state_new(keymap) : nullptr;
    if (state == nullptr) {
        if (keymap)
            lib::xkb_keymap_unref(keymap);
        return false;
    }
    // The old pair goes only now that the new one is complete, so a keymap that fails to compile
    // leaves the previous one working.
    if (keys.state)
        lib::xkb_state_unref(keys.state);
    if (keys.keymap)
        lib::xkb_keymap_unref(keys.keymap);
    keys.keymap = keymap;
    keys.state = state;
    return true;
}

void UpdateModifiers(WlKeymap &keys, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    // The compositor sends one effective layout, passed here as the locked one, with the depressed
    // and latched layouts at 0.
    if (keys.state)
        lib::xkb_state_update_mask(keys.state, depressed, latched, locked, 0, 0, group);
}

BoxKey ReadWlKey(const WlKeymap &keys, uint32_t key)
{
    if (keys.state == nullptr)
        return CharacterKey(0);
    // Key 30 becomes keycode 38.
    const xkb_keycode_t code = key + EvdevOffset;
    // In the active layout, Shift and Caps Lock applied, as XLookupString
    // gives it on X.
    const unsigned long typed = lib::xkb_state_key_get_one_sym(keys.state, code);
    const bool shift = lib::xkb_state_mod_name_is_active(keys.state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    unsigned long groups[MaxKeyGroups] = {};
    const xkb_layout_index_t layouts = lib::xkb_keymap_num_layouts(keys.keymap);
    int count = 0;
    // The unshifted symbol in each layout, not just the active one, up to MaxKeyGroups. A layout
    // without a symbol still takes its slot, so the position in groups stays the layout's number.
    for (xkb_layout_index_t layout = 0; layout < layouts && count < MaxKeyGroups; ++layout) {
        const xkb_keysym_t *syms = nullptr;
        const int n = lib::xkb_keymap_key_get_syms_by_level(keys.keymap, code, layout, 0, &syms);
        groups[count++] = n > 0 ? syms[0] : XKB_KEY_NoSymbol;
    }
    const bool control =
        lib::xkb_state_mod_name_is_active(keys.state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    // Keysyms are the same numbers on X and under xkbcommon.
    return KeyFromKeysyms(typed, shift, groups, count, control);
}

WlKeyEvent ReadWlKeyEvent(const WlKeymap &keys, uint32_t key, bool pressed, uint32_t serial, uint32_t time)
{
    WlKeyEvent event = {};
    event.pressed = pressed;
    event.key = ReadWlKey(keys, key);
    event.serial = serial;
    event.keycode = key + EvdevOffset;
    event.time = time;
    // Without a keymap the event still has its serial, time and keycode, with an empty name and
    // text.
    if (keys.state == nullptr)
        return event;
    event.keysym = lib::xkb_state_key_get_one_sym(keys.state, event.keycode);
    event.modifiers = lib::xkb_state_serialize_mods(keys.state, XKB_STATE_MODS_EFFECTIVE);
    // xkbcommon cuts the text to the buffer and ends it with a zero.
    lib::xkb_state_key_get_utf8(keys.state, event.keycode, event.typed, sizeof event.typed);
    // xkbcommon has a name even for NoSymbol, so that case is tested separately to leave the name
    // empty.
    if (event.keysym == XKB_KEY_NoSymbol || lib::xkb_keysym_get_name(event.keysym, event.name, sizeof event.name) < 0)
        event.name[0] = '\0';
    return event;
}

void FreeKeymap(WlKeymap &keys)
{
    if (keys.state)
        lib::xkb_state_unref(keys.state);
    if (keys.keymap)
        lib::xkb_keymap_unref(keys.keymap);
    if (keys.context)
        lib::xkb_context_unref(keys.context);
    // Back to the empty state, from which TakeKeymap can start again with a new context.
    keys = WlKeymap();
}

namespace {

void OnKeymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
{
    WlKeyboard &k = *static_cast<WlKeyboard *>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        // The descriptor arrives open whatever the format; unclosed, each such event would leak
        // one.
        close(fd);
        return;
    }
    TakeKeymap(k.keys, fd, size);
}

void OnEnter(void *data, wl_keyboard *, uint32_t, wl_surface *, wl_array *)
{
    // The keys already down as the box gets the focus were pressed for
    // something else: only the focus itself is taken.
    static_cast<WlKeyboard *>(data)->focused = true;
}

void OnLeave(void *data, wl_keyboard *, uint32_t, wl_surface *)
{
    static_cast<WlKeyboard *>(data)->focused = false;
}

void OnKey(void *data, wl_keyboard *, uint32_t serial, uint32_t time, uint32_t key, uint32_t state)
{
    WlKeyboard &k = *static_cast<WlKeyboard *>(data);
    // Once the queue is full, further events are dropped. Modifier state does not suffer, since it
    // comes through OnModifiers.
    if (k.count == MaxKeyEvents)
        return;
    // Read now rather than when the queue is consumed, because a later modifier event would change
    // what the key means.
    k.events[k.count++] = ReadWlKeyEvent(k.keys, key, state == WL_KEYBOARD_KEY_STATE_PRESSED, serial, time);
}

void OnModifiers(void *data, wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group)
{
    UpdateModifiers(static_cast<WlKeyboard *>(data)->keys, depressed, latched, locked, group);
}

void OnRepeatInfo(void *, wl_keyboard *, int32_t, int32_t)
{
}

const wl_keyboard_listener keyboardListener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};

} // namespace

void FollowKeyboard(WlKeyboard &k, wl_seat *seat, bool seatHasKeyboard)
{
    // Acts only on a change, so it can be called again with the same capabilities without adding a
    // second listener.
    if (seatHasKeyboard && k.keyboard == nullptr) {
        k.keyboard = wl_seat_get_keyboard(seat);
        if (k.keyboard)
            wl_keyboard_add_listener(k.keyboard, &keyboardListener, &k);
    } else if (!seatHasKeyboard && k.keyboard != nullptr) {
        ReleaseKeyboard(k);
    }
}

void ReleaseKeyboard(WlKeyboard &k)
{
    if (k.keyboard == nullptr)
        return;
    // Older versions of the interface have no release request, so there only the local proxy is
    // destroyed.
    if (wl_keyboard_get_version(k.keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(k.keyboard);
    else
        wl_keyboard_destroy(k.keyboard);
    k.keyboard = nullptr;
    // No leave event can arrive once the keyboard is gone, so the focus is cleared by hand.
    k.focused = false;
}
