// Found through LD_LIBRARY_PATH under the name of a library the X box loads
// itself: its loading takes STALL_SECONDS (20 unless said), as a library on a
// slow disk or a network file system may. glibc runs this under the dynamic
// loader's lock, which every other dlopen, iconv_open of a gconv module and
// exit() wait for meanwhile.
#include <cstdlib>
#include <ctime>

namespace {

__attribute__((constructor)) void Stall()
{
    const char *seconds = std::getenv("STALL_SECONDS");
    timespec wait = {seconds ? std::atoi(seconds) : 20, 0};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

} // namespace
