/*
 * Loads libdbus at run time, once, keeping the first outcome for every later call.
 */
#include "a11y_dbus.h"

namespace lib {
DBUS_FUNCTIONS(LOADED_DEFINE)
} // namespace lib

namespace {

bool Load()
{
    LOADED_LIBRARY("libdbus-1.so.3", DBUS_FUNCTIONS)
    return true;
}

} // namespace

bool LoadDbus()
{
    static const bool loaded = Load();
    return loaded;
}
