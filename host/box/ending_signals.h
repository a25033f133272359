#pragma once

#include <signal.h>

// Every signal whose default action would end the process ends the box
// instead, with no answer and exit status 0. They are blocked from the first
// line of main() and let through only while a box waits, so one that comes
// while a box is being made waits for the first wait, and none can land
// between a check of EndingSignalCame() and the wait that follows it.
// SIGKILL and SIGSTOP cannot be caught; the faults (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT, SIGTRAP, SIGSYS) mean the program itself is broken and
// stay fatal. SIGPIPE is ignored: a reader that has gone makes the write
// fail instead.

// Blocks the ending signals and installs the catcher.
void CatchEndingSignals();

// While on, on the calling thread, an ending signal ends the process there
// and then with status 0 (_exit: no round trip, no flush, no destructor),
// and they are let through all the time rather than only in a wait. For a
// box that owes nothing on the way out: the X11 box, whose peer may stall
// any request. Off again (blocked as before) once the box has its answer,
// and for the terminal box, which must give the terminal its modes back. One
// that came before is taken at once.
void EndAtOnce(bool on);

// Whether one of them has come: the box ends with no answer.
bool EndingSignalCame();

// The signal mask to wait with (ppoll): the caller's, the ending signals let
// through.
const sigset_t *EndingSignalsOpen();
