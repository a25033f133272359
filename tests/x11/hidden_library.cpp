// Preloaded by the case of a system that lacks one of the box's libraries:
// dlopen finds no library named HIDDEN_LIBRARY, and every other as usual.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

extern "C" void *dlopen(const char *name, int flags)
{
    using Open = void *(*)(const char *, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    const char *hidden = std::getenv("HIDDEN_LIBRARY");
    if (name && hidden && std::strcmp(name, hidden) == 0)
        return nullptr;
    return next(name, flags);
}
