// The start-up code: what the platform does around WinMain on Windows.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "command_line.h"
#include "ending_signals.h"
#include "thread_left_behind.h"

namespace {

void OpenStandardDescriptors()
{
    // A closed 0, 1 or 2 would be taken by the next descriptor opened, the X
    // connection say, and the answer line would go there. Fill them first.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Without /dev/null there is no safe place for the answer: end as
            // a box that could not be shown does.
            if (open("/dev/null", O_RDWR) != fd)
                std::_Exit(0);
        }
    }
}

// Nothing goes to standard error, whatever the libraries underneath think of
// their failures (fontconfig's missing configuration, Xlib's refused
// authorisation, the server's reasons): their words go nowhere instead.
void SilenceStandardError()
{
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet < 0) {
        // No /dev/null to speak into: a closed descriptor 2 is no better, as
        // the next one opened would take its place.
        std::_Exit(0);
    }
    if (quiet != STDERR_FILENO) {
        dup2(quiet, STDERR_FILENO);
        close(quiet);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Before anything else, so that no signal can end us with a status of
    // its own or half-way through.
    CatchEndingSignals();
    OpenStandardDescriptors();
    SilenceStandardError();
    SetCommandLineFromArgv(argc, argv);
    // WinMain's lpCmdLine is read by neither program: both take CommandTail(),
    // which follows the raw line. Computing it here only to be ignored would
    // tie the start-up to the programs' own code, so it gets the empty tail of
    // a program started without arguments.
    char noTail[] = "";
    const int status = WinMain(nullptr, nullptr, noTail, 1);
    // exit() flushes the streams, as the Windows start-up code does; with a
    // thread still inside Xlib, only the answer is flushed and nothing else
    // of exit() runs beside it.
    if (ThreadLeftBehind()) {
        std::fflush(stdout);
        _exit(status);
    }
    std::exit(status);
}
