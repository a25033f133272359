/*
 * Runs a connect function on a detached thread and waits for its one byte on a pipe, up to a
 * deadline fixed at the start. StartConnecting, then AwaitConnecting, share the pipe's reading end
 * through ConnectingThread; the writing end belongs to the new thread.
 */
#include "connecting_thread.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "ending_signals.h"

namespace {

long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void RunConnect(void (*connect)(int done), int done)
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    connect(done);
}

} // namespace

bool StartConnecting(void (*connect)(int done), int milliseconds, ConnectingThread &thread)
{
    // Taken before the thread is made, so that making it counts against the limit.
    thread.deadline = NowMilliseconds() + milliseconds;
    int done[2];
    if (pipe2(done, O_CLOEXEC) != 0)
        return false;
    try {
        std::thread(RunConnect, connect, done[1]).detach();
    } catch (const std::system_error &) {
        close(done[0]);
        close(done[1]);
        return false;
    }
    thread.done = done[0];
    // The thread was made with the signals blocked, as main() has them.
    EndAtOnce(true);
    return true;
}

void SayConnected(int done)
{
    // With SIGPIPE blocked on this thread, a closed reading end only makes the write fail.
    const char ready = 1;
    if (write(done, &ready, 1) < 0) {
        // Nobody reads any more.
    }
}

void AwaitConnecting(ConnectingThread &thread)
{
    pollfd answer = {thread.done, POLLIN, 0};
    for (;;) {
        // Worked out anew after each interruption, so signals cannot stretch the wait: 1500 ms
        // left gives 1 s and 500000000 ns.
        const long long left = std::max(0LL, thread.deadline - NowMilliseconds());
        const timespec wait = {time_t(left / 1000), long(left % 1000) * 1000000};
        const int ready = ppoll(&answer, 1, &wait, nullptr);
        if (ready > 0 || (ready < 0 && errno != EINTR) || left == 0)
            break;
    }
    close(thread.done);
    thread.done = -1;
}
