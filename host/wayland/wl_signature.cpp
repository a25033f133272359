#include "wl_signature.h"

#include <cstring>

int ArgumentTypes(const char *signature, char *types, int max)
{
    int count = 0;
    for (const char *p = signature; *p; ++p) {
        // A leading version ("2u") and the mark of a nullable argument say
        // nothing about how the argument is passed.
        if ((*p >= '0' && *p <= '9') || *p == '?')
            continue;
        if (std::strchr("iufsonah", *p) == nullptr || count == max)
            return -1;
        types[count++] = *p;
    }
    return count;
}

bool ReadMessageArguments(const char *signature, va_list list, wl_argument *arguments)
{
    char types[MaxMessageArguments];
    const int count = ArgumentTypes(signature, types, MaxMessageArguments);
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        wl_argument &argument = arguments[i];
        switch (types[i]) {
        case 'i':
            argument.i = va_arg(list, int32_t);
            break;
        case 'u':
            argument.u = va_arg(list, uint32_t);
            break;
        case 'f':
            argument.f = va_arg(list, wl_fixed_t);
            break;
        case 's':
            argument.s = va_arg(list, const char *);
            break;
        case 'o':
        case 'n':
            // A new object's slot comes as null; libwayland fills it in.
            argument.o = va_arg(list, wl_object *);
            break;
        case 'a':
            argument.a = va_arg(list, wl_array *);
            break;
        case 'h':
            argument.h = va_arg(list, int32_t);
            break;
        }
    }
    return true;
}
