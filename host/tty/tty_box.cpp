// The message box on the terminal, for when there is no X display: the
// caption, the text and the buttons on the controlling terminal, the answer
// from its keys.
#include "tty_box.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "box_labels.h"
#include "box_state.h"
#include "ending_signals.h"
#include "tty_buttons.h"
#include "tty_keys.h"

namespace {

const int DefaultColumns = 80;

// How long the rest of an escape sequence may take to come before an ESC
// counts as the Escape key alone.
const long EscapeWaitNanoseconds = 50 * 1000 * 1000;

// How often a box that waits for another one's terminal looks again.
const long LockRetryNanoseconds = 50 * 1000 * 1000;

// The most the last line end may wait for a terminal that takes no output.
const int FinalWriteMilliseconds = 200;

volatile std::sig_atomic_t suspendCame;

void NoteSuspend(int)
{
    suspendCame = 1;
}

struct Session {
    int fd;
    BoxState state;
    BoxLabels labels; // English, as the button line is
    termios cooked;
    termios raw;
    std::string screen; // what goes above the buttons, for a redraw
    // The ending signals and SIGTSTP get through only while the box waits on
    // the terminal (ppoll), so that none slips in between a check and a wait.
    sigset_t waiting;
    bool catchesSuspend;
    struct sigaction suspendBefore;
};

// Waits until fd is ready for events, a signal comes or timeout (null: none)
// passes. True when it is ready. A wait that fails, or a descriptor that is
// no longer one, counts as ready too: the read or write that follows meets
// the failure and ends the box, where another wait would spin.
bool Wait(Session &s, short events, const timespec *timeout)
{
    pollfd terminal = {s.fd, events, 0};
    const int ready = ppoll(&terminal, 1, timeout, &s.waiting);
    if (ready < 0)
        return errno != EINTR;
    return ready > 0 && (terminal.revents & (events | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// One box at a time on a terminal: a second one waits until the first has
// answered and put the modes back, so that it saves the terminal's own modes
// and not the first one's raw ones. False when an ending signal came first.
bool TakeTerminal(Session &s)
{
    const timespec retry = {0, LockRetryNanoseconds};
    while (flock(s.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // no locks here: go on without
        ppoll(nullptr, 0, &retry, &s.waiting);
        if (EndingSignalCame())
            return false;
    }
    return true;
}

int Columns(int fd)
{
    winsize size = {};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return DefaultColumns;
}

void AppendLines(std::string &screen, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines) {
        screen += line;
        // Both, in case the terminal does not turn "\n" into a new line itself.
        screen += "\r\n";
    }
}

// What goes above the button line, wrapped to the terminal's width: only
// laid out here, from what was converted and measured before any other
// thread ran (tty_question.h).
std::string Compose(int fd, TerminalQuestion &question)
{
    const int columns = Columns(fd);
    std::string screen;
    AppendLines(screen, TerminalLines(question.caption, columns, question.charset));
    screen += "\r\n";
    if (!question.text.empty()) {
        AppendLines(screen, TerminalLines(question.text, columns, question.charset));
        screen += "\r\n";
    }
    return screen;
}

// Writes all of bytes unless an ending signal comes first: a terminal that
// takes no output cannot hold off SIGTERM.
bool WriteAll(Session &s, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size() && !EndingSignalCame()) {
        const ssize_t wrote = write(s.fd, bytes.data() + done, bytes.size() - done);
        if (wrote > 0) {
            done += std::size_t(wrote);
        } else if (wrote < 0 && errno == EAGAIN) {
            Wait(s, POLLOUT, nullptr);
        } else if (wrote < 0 && errno != EINTR) {
            break;
        }
    }
    return done == bytes.size();
}

void DrawButtons(Session &s)
{
    WriteAll(s, "\r\033[K" + ButtonLine(s.state));
}

void CatchSuspend(Session &s)
{
    struct sigaction was;
    s.catchesSuspend = sigaction(SIGTSTP, nullptr, &was) == 0 && was.sa_handler != SIG_IGN;
    sigdelset(&s.waiting, SIGTSTP);
    if (!s.catchesSuspend)
        return;
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    // This thread's mask, here and below: sigprocmask is unspecified once
    // there are threads, and the X box's may still be connecting.
    pthread_sigmask(SIG_BLOCK, &suspend, nullptr);
    suspendCame = 0;
    struct sigaction action = {};
    action.sa_handler = NoteSuspend;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGTSTP, &action, &s.suspendBefore);
}

void ReleaseSuspend(Session &s)
{
    if (!s.catchesSuspend)
        return;
    sigaction(SIGTSTP, &s.suspendBefore, nullptr);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    // One that is still pending stops us now, as it would have without a box.
    pthread_sigmask(SIG_UNBLOCK, &suspend, nullptr);
}

// A stop asked for while the box is up: the terminal gets its modes back for
// the shell, the process stops as it would have, and once it goes on the
// question is put up again as it was.
void Suspend(Session &s)
{
    suspendCame = 0;
    WriteAll(s, "\r\n");
    tcsetattr(s.fd, TCSANOW, &s.cooked);
    struct sigaction ours;
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &suspend, nullptr);
    raise(SIGTSTP);
    // Here after SIGCONT.
    pthread_sigmask(SIG_BLOCK, &suspend, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    if (EndingSignalCame())
        return;
    tcsetattr(s.fd, TCSANOW, &s.raw);
    tcflush(s.fd, TCIFLUSH);
    WriteAll(s, s.screen + ButtonLine(s.state));
}

termios RawMode(const termios &cooked)
{
    termios raw = cooked;
    // Key by key and unechoed. ISIG stays, so Ctrl+C still sends SIGINT and
    // the suspend key SIGTSTP, which the box answers by stopping properly.
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Takes the keys in pending[0, have) and keeps what only begins one. True
// when one of them answered, with the answer in answer.
bool TakeKeys(Session &s, unsigned char *pending, std::size_t &have, bool complete, BoxAnswer &answer)
{
    bool answered = false;
    std::size_t at = 0;
    while (at < have && !answered) {
        const TerminalKey key = ParseKey(pending + at, have - at, complete);
        if (key.length == 0)
            break;
        at += key.length;
        if (key.endOfInput) {
            answer = AnswerNone;
            answered = true;
            break;
        }
        const int was = s.state.focus;
        answer = FollowKey(s.state, MeaningOfKey(key.key, s.state.buttons, s.labels));
        answered = answer != AnswerNone;
        if (!answered && s.state.focus != was)
            DrawButtons(s);
    }
    std::memmove(pending, pending + at, have - at);
    have -= at;
    return answered;
}

BoxAnswer ReadAnswer(Session &s)
{
    unsigned char pending[64];
    std::size_t have = 0;
    while (!EndingSignalCame()) {
        if (suspendCame) {
            Suspend(s);
            have = 0;
            continue;
        }
        const timespec escapeWait = {0, EscapeWaitNanoseconds};
        const bool ready = Wait(s, POLLIN, have > 0 ? &escapeWait : nullptr);
        if (EndingSignalCame() || suspendCame)
            continue;
        BoxAnswer answer = AnswerNone;
        bool answered;
        if (!ready) {
            if (have == 0)
                continue; // a signal we do not act on
            // Nothing more came: what there is is the whole key.
            answered = TakeKeys(s, pending, have, true, answer);
        } else {
            const ssize_t got = read(s.fd, pending + have, sizeof pending - have);
            if (got == 0)
                return AnswerNone; // the terminal is gone
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return AnswerNone;
            }
            have += std::size_t(got);
            answered = TakeKeys(s, pending, have, have == sizeof pending, answer);
        }
        // A key and an ending signal in one go: the signal wins.
        if (answered && !EndingSignalCame())
            return answer;
    }
    return AnswerNone;
}

// The shell's prompt wants a line of its own, even after a signal; but a
// terminal that takes no output gets a bounded wait, not a hang.
void FinishLine(Session &s)
{
    const char end[] = "\r\n";
    std::size_t done = 0;
    sigset_t none;
    sigfillset(&none);
    while (done < 2) {
        const ssize_t wrote = write(s.fd, end + done, 2 - done);
        if (wrote > 0) {
            done += std::size_t(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0 && errno == EAGAIN) {
            pollfd terminal = {s.fd, POLLOUT, 0};
            const timespec limit = {0, FinalWriteMilliseconds * 1000L * 1000L};
            if (ppoll(&terminal, 1, &limit, &none) > 0)
                continue;
        }
        break;
    }
}

} // namespace

BoxAnswer ShowTerminalBox(TerminalQuestion &question, BoxButtons buttons)
{
    Session s = {};
    s.fd = question.fd;
    question.fd = -1;
    if (s.fd < 0)
        return AnswerNone;
    s.waiting = *EndingSignalsOpen();
    s.state = StartState(buttons);
    s.labels = LabelsFor("", buttons);
    CatchSuspend(s);
    BoxAnswer answer = AnswerNone;
    if (TakeTerminal(s) && tcgetattr(s.fd, &s.cooked) == 0) {
        s.screen = Compose(s.fd, question);
        s.raw = RawMode(s.cooked);
        if (!EndingSignalCame() && tcsetattr(s.fd, TCSANOW, &s.raw) == 0) {
            // Keys typed before the question was shown do not answer it.
            tcflush(s.fd, TCIFLUSH);
            if (WriteAll(s, s.screen + ButtonLine(s.state)))
                answer = ReadAnswer(s);
            FinishLine(s);
            tcsetattr(s.fd, TCSANOW, &s.cooked);
        }
    }
    if (EndingSignalCame())
        answer = AnswerNone;
    // Closing it lets the next box on this terminal go on.
    close(s.fd);
    ReleaseSuspend(s);
    return answer;
}
