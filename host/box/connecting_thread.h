#pragma once

// How a box on a display waits for its connection: no display library puts
// a limit on its connect, so the connection, and the questions the box asks
// of it, are made on a thread of its own, and this thread waits for that
// one with a limit, doing what needs no display meanwhile. The thread takes
// no signals: they are for the thread that shows the box, whichever box it
// is, and one taken there would never end that box's wait.

struct ConnectingThread {
    int done; // the end of the pipe the thread writes to when it is through
    long long deadline; // on CLOCK_MONOTONIC, in milliseconds
};

// Starts connect(done) on a thread of its own with every signal blocked,
// due within milliseconds from now; connect says so with SayConnected(done)
// and closes done. From here an ending signal ends the tool where it comes
// (EndAtOnce). False when no thread could be made.
bool StartConnecting(void (*connect)(int done), int milliseconds, ConnectingThread &thread);

// On the connecting thread: says that it is through (whatever came of it).
void SayConnected(int done);

// Waits until the thread says it is through or its time is up, then closes
// this end. Past the deadline it looks once more without waiting: a display
// that answered while this thread was busy is taken. Whether the thread is
// through is for its caller's handover to say, under its own lock.
void AwaitConnecting(ConnectingThread &thread);
