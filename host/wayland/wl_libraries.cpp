/*
 * Defines the function pointers the header declares and fills them, a group at a time, from the
 * shared libraries.
 */
#include "wl_libraries.h"

namespace lib {
WAYLAND_CLIENT_FUNCTIONS(LOADED_DEFINE)
XKBCOMMON_KEYMAP_FUNCTIONS(LOADED_DEFINE)
WAYLAND_CURSOR_FUNCTIONS(LOADED_DEFINE)
} // namespace lib

namespace {

bool LoadClient()
{
    LOADED_LIBRARY("libwayland-client.so.0", WAYLAND_CLIENT_FUNCTIONS)
    return true;
}

bool LoadCursor()
{
    LOADED_LIBRARY("libwayland-cursor.so.0", WAYLAND_CURSOR_FUNCTIONS)
    return true;
}

bool LoadRest()
{
    // The dialog's libraries come first: when they fail, libxkbcommon is not tried.
    if (!LoadDialogLibraries())
        return false;
    LOADED_LIBRARY("libxkbcommon.so.0", XKBCOMMON_KEYMAP_FUNCTIONS)
    return true;
}

} // namespace

bool LoadWaylandClient()
{
    // A static local is initialised once, so a failed load is remembered as well and not tried
    // again.
    static const bool loaded = LoadClient();
    return loaded;
}

bool LoadWaylandBoxLibraries()
{
    static const bool loaded = LoadRest();
    return loaded;
}

bool LoadWaylandCursor()
{
    static const bool loaded = LoadCursor();
    return loaded;
}
