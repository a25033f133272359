#include "ending_signals.h"

#include <pthread.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t came;
volatile sig_atomic_t atOnce;
sigset_t open;
sigset_t ending;

void Note(int)
{
    came = 1;
    // Nothing is owed on standard output yet, and whatever a peer holds up
    // (a stopped X server, a full socket) must not hold up the end.
    if (atOnce)
        _exit(0);
}

// The signals whose default action is to end the process, but for the
// uncatchable and the faults.
void AddEndingSignals(sigset_t &set)
{
    const int named[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,   SIGUSR1, SIGUSR2, SIGALRM,
                         SIGVTALRM, SIGPROF, SIGIO,   SIGXCPU,   SIGXFSZ, SIGPWR,
#ifdef SIGSTKFLT
                         SIGSTKFLT,
#endif
    };
    for (const int signal : named)
        sigaddset(&set, signal);
    // The real-time signals end a process too; those the C library keeps for
    // itself lie below SIGRTMIN.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaddset(&set, signal);
}

} // namespace

void CatchEndingSignals()
{
    sigemptyset(&ending);
    AddEndingSignals(ending);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    open = before;
    struct sigaction action = {};
    action.sa_handler = Note;
    // One at a time, and no SA_RESTART: a wait they cut short must end.
    action.sa_mask = ending;
    action.sa_flags = 0;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&ending, signal) != 1)
            continue;
        // One ignored by whoever started us (nohup, say) stays ignored.
        struct sigaction was;
        if (sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN)
            continue;
        sigdelset(&open, signal);
        sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void EndAtOnce(bool on)
{
    if (on) {
        atOnce = 1;
        // One that came while they were only noted ends us now.
        if (came)
            _exit(0);
        pthread_sigmask(SIG_SETMASK, &open, nullptr);
        return;
    }
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    atOnce = 0;
}

bool EndingSignalCame()
{
    return came != 0;
}

const sigset_t *EndingSignalsOpen()
{
    return &open;
}
