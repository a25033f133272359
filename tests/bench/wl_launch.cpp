// One launch for the Wayland benchmark, on a sway that logs every request
// it gets (WAYLAND_DEBUG=server) to LOG:
//   wl_launch LOG PROGRAM [ARG...]
// Prints "MS KIB": milliseconds from the exec to the first commit of a
// surface with a buffer attached, as sway's log shows it, and the program's
// peak resident memory (VmHWM) a little after. The program is killed then.
// The tools keep their own standard error shut, so the compositor's side is
// the one both the box and its floor can be timed by alike. One client at a
// time: the log does not say whose requests it shows.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Whether the complete lines in text have a surface's attach and then a
// commit of that surface.
bool Committed(const std::string &text, std::string &surface)
{
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t at = line.find("wl_surface@");
        if (at == std::string::npos)
            continue;
        const size_t dot = line.find('.', at);
        if (dot == std::string::npos)
            continue;
        const std::string object = line.substr(at, dot - at);
        const std::string request = line.substr(dot);
        if (surface.empty() && request.rfind(".attach(wl_buffer@", 0) == 0)
            surface = object;
        else if (!surface.empty() && object == surface && request.rfind(".commit()", 0) == 0)
            return true;
    }
    return false;
}

long PeakKiB(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE *status = std::fopen(path, "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: wl_launch LOG PROGRAM [ARG...]\n");
        return 2;
    }
    const int log = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (log < 0 || lseek(log, 0, SEEK_END) < 0)
        return 1;
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    if (pid < 0)
        return 1;
    std::string text, surface;
    double committed = -1;
    while (committed < 0 && NowMs() - start < 10000) {
        char chunk[65536];
        const ssize_t got = read(log, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, size_t(got));
            if (Committed(text, surface))
                committed = NowMs() - start;
            // Keep the unfinished last line only.
            const size_t last = text.rfind('\n');
            if (last != std::string::npos)
                text.erase(0, last + 1);
        } else {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return 1;
            usleep(200);
        }
    }
    // The peak once the first frame is drawn and shown.
    usleep(300000);
    const long kib = PeakKiB(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (committed < 0 || kib < 0)
        return 1;
    std::printf("%.2f %ld\n", committed, kib);
    return 0;
}
