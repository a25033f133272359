/*
 * Defines the functions of HarfBuzz, FriBidi and libxkbcommon in lib and loads the three libraries
 * on first demand.
 */
#include "dialog_libraries.h"

namespace lib {
HARFBUZZ_FUNCTIONS(LOADED_DEFINE)
FRIBIDI_FUNCTIONS(LOADED_DEFINE)
XKBCOMMON_FUNCTIONS(LOADED_DEFINE)
} // namespace lib

namespace {

bool Load()
{
    LOADED_LIBRARY("libharfbuzz.so.0", HARFBUZZ_FUNCTIONS)
    LOADED_LIBRARY("libfribidi.so.0", FRIBIDI_FUNCTIONS)
    LOADED_LIBRARY("libxkbcommon.so.0", XKBCOMMON_FUNCTIONS)
    return true;
}

} // namespace

bool LoadDialogLibraries()
{
    // Load runs once, at the first call; later calls get the same result, a failure included.
    static const bool loaded = Load();
    return loaded;
}
