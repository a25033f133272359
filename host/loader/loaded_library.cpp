/*
 * Loads libraries and looks up their functions at run time.
 */
#include "loaded_library.h"

#include <dlfcn.h>

void *OpenLibrary(const char *soname)
{
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

void *FindSymbol(void *library, const char *name)
{
    // To glibc's dlsym, null means RTLD_DEFAULT, a global search.
    return library ? dlsym(library, name) : nullptr;
}
