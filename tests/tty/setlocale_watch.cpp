// Preloaded into the tool by the cases that check that it never sets the
// process's locale, which would change it under every other thread too:
// each call that sets one is noted in SETLOCALE_LOG, then made as usual.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" char *setlocale(int category, const char *locale) noexcept
{
    using Set = char *(*)(int, const char *);
    static const Set next = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "setlocale"));
    const char *log = std::getenv("SETLOCALE_LOG");
    if (locale && log) {
        const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            dprintf(fd, "setlocale(%d, \"%s\")\n", category, locale);
            close(fd);
        }
    }
    return next(category, locale);
}
