#pragma once

// The libraries the Wayland box loads itself, beside the dialog's
// (dialog_libraries.h): libwayland-client, whose few functions the
// protocols' inline requests reach through the shim (wl_shim.cpp), and the
// keymap part of libxkbcommon. The tools are not linked against either.

#include <wayland-client-core.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include "dialog_libraries.h"

#define WAYLAND_CLIENT_FUNCTIONS(F)                                                                          \
    F(wl_display_cancel_read)                                                                                \
    F(wl_display_connect)                                                                                    \
    F(wl_display_disconnect)                                                                                 \
    F(wl_display_dispatch_pending)                                                                           \
    F(wl_display_flush)                                                                                      \
    F(wl_display_get_error)                                                                                  \
    F(wl_display_get_fd)                                                                                     \
    F(wl_display_prepare_read)                                                                               \
    F(wl_display_read_events)                                                                                \
    F(wl_display_roundtrip)                                                                                  \
    F(wl_log_set_handler_client)                                                                             \
    F(wl_proxy_add_listener)                                                                                 \
    F(wl_proxy_destroy)                                                                                      \
    F(wl_proxy_get_user_data)                                                                                \
    F(wl_proxy_get_version)                                                                                  \
    F(wl_proxy_marshal_array_flags)                                                                          \
    F(wl_proxy_set_user_data)

// The pointer's image from the cursor theme: without it the box still
// works, under whatever image the compositor shows.
#define WAYLAND_CURSOR_FUNCTIONS(F)                                                                          \
    F(wl_cursor_image_get_buffer)                                                                            \
    F(wl_cursor_theme_destroy)                                                                               \
    F(wl_cursor_theme_get_cursor)                                                                            \
    F(wl_cursor_theme_load)

#define XKBCOMMON_KEYMAP_FUNCTIONS(F)                                                                        \
    F(xkb_context_new)                                                                                       \
    F(xkb_context_unref)                                                                                     \
    F(xkb_keymap_key_get_syms_by_level)                                                                      \
    F(xkb_keymap_new_from_string)                                                                            \
    F(xkb_keymap_num_layouts)                                                                                \
    F(xkb_keymap_unref)                                                                                      \
    F(xkb_keysym_get_name)                                                                                   \
    F(xkb_state_key_get_one_sym)                                                                             \
    F(xkb_state_key_get_utf8)                                                                                \
    F(xkb_state_mod_name_is_active)                                                                          \
    F(xkb_state_new)                                                                                         \
    F(xkb_state_serialize_mods)                                                                              \
    F(xkb_state_unref)                                                                                       \
    F(xkb_state_update_mask)

// Each function as found in its library; null until loaded.
namespace lib {
WAYLAND_CLIENT_FUNCTIONS(LOADED_DECLARE)
XKBCOMMON_KEYMAP_FUNCTIONS(LOADED_DECLARE)
WAYLAND_CURSOR_FUNCTIONS(LOADED_DECLARE)
} // namespace lib

// Loads libwayland-client, on the first call only; whether it and every
// function was found. Without it there is no Wayland box.
bool LoadWaylandClient();

// Loads libwayland-cursor, on the first call only; whether it and every
// function was found.
bool LoadWaylandCursor();

// Loads the dialog's libraries and the keymap functions, on the first call
// only; whether all were found. Without them the box is not shown.
bool LoadWaylandBoxLibraries();
