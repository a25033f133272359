// The message box on the terminal, for when there is no X display: the
// caption, the text and the buttons on the controlling terminal, the answer
// from its keys.
#include "tty_box.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "ending_signals.h"
#include "narrow_text.h"
#include "text_layout.h"
#include "tty_buttons.h"
#include "tty_charset.h"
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
    bool yesNo;
    int selected;
    termios cooked;
    termios raw;
    std::string screen; // what goes above the buttons, for a redraw
    // The ending signals and SIGTSTP get through only while the box waits on
    // the terminal (ppoll), so that none slips in between a check and a wait.
    sigset_t waiting;
    bool catchesSuspend;
    struct sigaction suspendBefore;
};

bool Ended()
{
    return EndingSignalCame();
}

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

// The terminal by its own name: /dev/tty is one node for every terminal, so a
// lock on it would hold up boxes on all the others too. -1 when the name
// cannot be found.
int OpenOwnName(int tty)
{
    unsigned int device = 0;
    if (ioctl(tty, TIOCGDEV, &device) != 0)
        return -1;
    const unsigned int major = ::major(device), minor = ::minor(device);
    char names[3][64];
    int count = 0;
    if (major >= 136 && major <= 143)
        std::snprintf(names[count++], sizeof names[0], "/dev/pts/%u", (major - 136) * 256 + minor);
    std::snprintf(names[count++], sizeof names[0], "/dev/char/%u:%u", major, minor);
    if (major == 4 && minor < 64)
        std::snprintf(names[count++], sizeof names[0], "/dev/tty%u", minor);
    for (int i = 0; i < count; ++i) {
        struct stat node;
        if (stat(names[i], &node) != 0 || !S_ISCHR(node.st_mode) || node.st_rdev != device)
            continue;
        const int fd = open(names[i], O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

// The controlling terminal, never standard input or output: the answer goes
// to standard output, and either may be a pipe or a file. Non-blocking, so
// that every wait is a ppoll that a signal can end.
int OpenTerminal()
{
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (tty < 0)
        return -1;
    const int own = OpenOwnName(tty);
    if (own < 0)
        return tty;
    close(tty);
    return own;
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
        if (Ended())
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

// What goes above the button line, in the terminal's charset and wrapped to
// its width. The program runs in the "C" locale; the user's is what tells the
// terminal's charset, so it is taken for this alone and then put back.
std::string Compose(int fd, const char *caption, const char *text)
{
    const char *current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current ? current : "C";
    std::setlocale(LC_CTYPE, "");
    TerminalCharset charset = OpenTerminalCharset();
    const int columns = Columns(fd);
    std::string screen;
    AppendLines(screen, TerminalLines(PrepareText(NarrowToText(caption), 0), columns, charset));
    screen += "\r\n";
    if (*text) {
        AppendLines(screen, TerminalLines(PrepareText(NarrowToText(text), 0), columns, charset));
        screen += "\r\n";
    }
    CloseTerminalCharset(charset);
    std::setlocale(LC_CTYPE, previous.c_str());
    return screen;
}

// Writes all of bytes unless an ending signal comes first: a terminal that
// takes no output cannot hold off SIGTERM.
bool WriteAll(Session &s, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size() && !Ended()) {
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
    WriteAll(s, "\r\033[K" + ButtonLine(s.yesNo, s.selected));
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
    sigprocmask(SIG_BLOCK, &suspend, nullptr);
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
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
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
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    raise(SIGTSTP);
    // Here after SIGCONT.
    sigprocmask(SIG_BLOCK, &suspend, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    if (Ended())
        return;
    tcsetattr(s.fd, TCSANOW, &s.raw);
    tcflush(s.fd, TCIFLUSH);
    WriteAll(s, s.screen + ButtonLine(s.yesNo, s.selected));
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
        const Key key = ParseKey(pending + at, have - at, complete);
        if (key.length == 0)
            break;
        at += key.length;
        const int was = s.selected;
        answered = ApplyKey(s.selected, s.yesNo, key.action, answer);
        if (!answered && s.selected != was)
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
    while (!Ended()) {
        if (suspendCame) {
            Suspend(s);
            have = 0;
            continue;
        }
        const timespec escapeWait = {0, EscapeWaitNanoseconds};
        const bool ready = Wait(s, POLLIN, have > 0 ? &escapeWait : nullptr);
        if (Ended() || suspendCame)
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
        if (answered && !Ended())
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

BoxAnswer ShowTerminalBox(const char *caption, const char *text, BoxButtons buttons)
{
    Session s = {};
    s.fd = OpenTerminal();
    if (s.fd < 0)
        return AnswerNone;
    s.waiting = *EndingSignalsOpen();
    s.yesNo = buttons == ButtonsYesNo;
    s.selected = 0;
    CatchSuspend(s);
    BoxAnswer answer = AnswerNone;
    if (TakeTerminal(s) && tcgetattr(s.fd, &s.cooked) == 0) {
        s.screen = Compose(s.fd, caption, text);
        s.raw = RawMode(s.cooked);
        if (!Ended() && tcsetattr(s.fd, TCSANOW, &s.raw) == 0) {
            // Keys typed before the question was shown do not answer it.
            tcflush(s.fd, TCIFLUSH);
            if (WriteAll(s, s.screen + ButtonLine(s.yesNo, s.selected)))
                answer = ReadAnswer(s);
            FinishLine(s);
            tcsetattr(s.fd, TCSANOW, &s.cooked);
        }
    }
    if (Ended())
        answer = AnswerNone;
    // Closing it lets the next box on this terminal go on.
    close(s.fd);
    ReleaseSuspend(s);
    return answer;
}
