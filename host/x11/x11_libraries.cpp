/*
 * Loads the dialog's libraries first, then the two X extension libraries, and keeps the one
 * result, even a failure, for later calls.
 */
#include "x11_libraries.h"

namespace lib {
XRANDR_FUNCTIONS(LOADED_DEFINE)
XINERAMA_FUNCTIONS(LOADED_DEFINE)
} // namespace lib

namespace {

bool Load()
{
    if (!LoadDialogLibraries())
        return false;
    LOADED_LIBRARY("libXrandr.so.2", XRANDR_FUNCTIONS)
    LOADED_LIBRARY("libXinerama.so.1", XINERAMA_FUNCTIONS)
    return true;
}

} // namespace

bool LoadBoxLibraries()
{
    static const bool loaded = Load();
    return loaded;
}
