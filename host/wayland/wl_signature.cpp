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
