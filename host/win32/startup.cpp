// The start-up code: what the platform does around WinMain on Windows.
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "command_line.h"
#include "ending_signals.h"

static void OpenStandardDescriptors()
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

int main(int argc, char **argv)
{
    CatchEndingSignals();
    OpenStandardDescriptors();
    // A reader that has gone makes the write fail quietly instead of killing us.
    std::signal(SIGPIPE, SIG_IGN);
    SetCommandLineFromArgv(argc, argv);
    // WinMain's lpCmdLine is read by neither program: both take CommandTail(),
    // which follows the raw line. Computing it here only to be ignored would
    // tie the start-up to the programs' own code, so it gets the empty tail of
    // a program started without arguments.
    char noTail[] = "";
    const int status = WinMain(nullptr, nullptr, noTail, 1);
    // exit() flushes the streams, as the Windows start-up code does.
    std::exit(status);
}
