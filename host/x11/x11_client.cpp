/*
 * Defines the pointers that the header lists and fills them on the first call alone; a failed load
 * is remembered, not retried.
 */
#include "x11_client.h"

namespace lib {
XLIB_FUNCTIONS(LOADED_DEFINE)
XRENDER_FUNCTIONS(LOADED_DEFINE)
XFT_FUNCTIONS(LOADED_DEFINE)
} // namespace lib

namespace {

bool Load()
{
    LOADED_LIBRARY("libX11.so.6", XLIB_FUNCTIONS)
    LOADED_LIBRARY("libXrender.so.1", XRENDER_FUNCTIONS)
    LOADED_LIBRARY("libXft.so.2", XFT_FUNCTIONS)
    return true;
}

} // namespace

bool LoadXClient()
{
    static const bool loaded = Load();
    return loaded;
}
