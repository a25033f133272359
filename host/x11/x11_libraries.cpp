#include "x11_libraries.h"

#include <dlfcn.h>

namespace lib {
#define LIB_DEFINE(name) decltype(&::name) name;
HARFBUZZ_FUNCTIONS(LIB_DEFINE)
FRIBIDI_FUNCTIONS(LIB_DEFINE)
XKBCOMMON_FUNCTIONS(LIB_DEFINE)
XRANDR_FUNCTIONS(LIB_DEFINE)
XINERAMA_FUNCTIONS(LIB_DEFINE)
#undef LIB_DEFINE
} // namespace lib

namespace {

#define LIB_FIND(name)                                                                                       \
    lib::name = reinterpret_cast<decltype(lib::name)>(dlsym(library, #name));                               \
    if (!lib::name)                                                                                          \
        return false;

// Each library stays loaded for the life of the process: what its functions
// return is used to the end.
#define LIB_LOAD(soname, FUNCTIONS)                                                                          \
    {                                                                                                        \
        void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);                                               \
        if (!library)                                                                                        \
            return false;                                                                                    \
        FUNCTIONS(LIB_FIND)                                                                                  \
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
#undef LIB_FIND

} // namespace

bool LoadBoxLibraries()
{
    static const bool loaded = Load();
    return loaded;
}
