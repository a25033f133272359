#include "x11_libraries.h"

#include "loaded_library.h"

namespace lib {
HARFBUZZ_FUNCTIONS(LOADED_DEFINE)
FRIBIDI_FUNCTIONS(LOADED_DEFINE)
XKBCOMMON_FUNCTIONS(LOADED_DEFINE)
XRANDR_FUNCTIONS(LOADED_DEFINE)
XINERAMA_FUNCTIONS(LOADED_DEFINE)
} // namespace lib

namespace {

#define LIB_LOAD(soname, FUNCTIONS)                                                                          \
    {                                                                                                        \
        void *library = OpenLibrary(soname);                                                                 \
        if (!library)                                                                                        \
            return false;                                                                                    \
        FUNCTIONS(LOADED_FIND)                                                                               \
    }

bool Load()
{
    LIB_LOAD("libharfbuzz.so.0", HARFBUZZ_FUNCTIONS)
    LIB_LOAD("libfribidi.so.0", FRIBIDI_FUNCTIONS)
    LIB_LOAD("libxkbcommon.so.0", XKBCOMMON_FUNCTIONS)
    LIB_LOAD("libXrandr.so.2", XRANDR_FUNCTIONS)
    LIB_LOAD("libXinerama.so.1", XINERAMA_FUNCTIONS)
    return true;
}

#undef LIB_LOAD

} // namespace

bool LoadBoxLibraries()
{
    static const bool loaded = Load();
    return loaded;
}
