#pragma once

// The one way the tools load a shared library themselves (dlopen), for what
// they need only on some paths: the box's shaping and monitors, the screen
// readers' bus. Only declarations come from each library's header; the
// tools are not linked against it.

// Opens soname for the life of the process (it is never closed: what its
// functions return is used to the end); null when it is not there.
void *OpenLibrary(const char *soname);

// The address of name in library, or null.
void *FindSymbol(void *library, const char *name);

// Sets function to name in library; whether it was found.
template <class Function> bool FindFunction(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(FindSymbol(library, name));
    return function != nullptr;
}

// A list of functions F(name) becomes pointers of the functions' own types in
// a namespace, declared in a header and defined once in a source:
//   namespace lib { LOADED_FUNCTIONS(LIST, LOADED_DECLARE) }
#define LOADED_DECLARE(name) extern decltype(&::name) name;
#define LOADED_DEFINE(name) decltype(&::name) name;
// Inside a function that returns bool, with `library` open: every function
// of the list found in it, or false.
#define LOADED_FIND(name)                                                                                    \
    if (!FindFunction(library, #name, lib::name))                                                            \
        return false;

// Inside a function that returns bool: soname opened and every function of
// the list FUNCTIONS found in it, or false.
#define LOADED_LIBRARY(soname, FUNCTIONS)                                                                   \
    {                                                                                                        \
        void *library = OpenLibrary(soname);                                                                 \
        if (!library)                                                                                        \
            return false;                                                                                    \
        FUNCTIONS(LOADED_FIND)                                                                               \
    }
