// The message box on the terminal, for when there is no X display: the
// caption, the text and the buttons on /dev/tty, the answer from its keys.
#include "tty_box.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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

// The signals that end the question with answer 0, the terminal put back.
const int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int EndingSignalCount = sizeof EndingSignals / sizeof EndingSignals[0];

volatile std::sig_atomic_t signalled;

void NoteSignal(int)
{
    signalled = 1;
}

struct Session {
    int fd;
    bool yesNo;
    int selected;
    // The ending signals are blocked except while the box waits on the
    // terminal (poll, read, write), so that one cannot slip in between a
    // check of signalled and a wait.
    sigset_t blocking;
    sigset_t waiting;
    sigset_t before;
    struct sigaction actions[EndingSignalCount];
};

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
    TerminalCharset charset = {OpenTerminalConverter(), {}};
    const int columns = Columns(fd);
    std::string screen;
    AppendLines(screen, TerminalLines(PrepareText(NarrowToText(caption), 0), columns, charset));
    screen += "\r\n";
    if (*text) {
        AppendLines(screen, TerminalLines(PrepareText(NarrowToText(text), 0), columns, charset));
        screen += "\r\n";
    }
    if (charset.converter != reinterpret_cast<iconv_t>(-1))
        iconv_close(charset.converter);
    std::setlocale(LC_CTYPE, previous.c_str());
    return screen;
}

// Writes all of bytes unless an ending signal comes first. The signals get
// through meanwhile, so that a terminal that takes no output cannot hold off
// SIGTERM.
bool WriteAll(Session &s, const std::string &bytes)
{
    sigprocmask(SIG_SETMASK, &s.waiting, nullptr);
    std::size_t done = 0;
    while (done < bytes.size() && !signalled) {
        const ssize_t wrote = write(s.fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno != EINTR)
            break;
        if (wrote > 0)
            done += std::size_t(wrote);
    }
    sigprocmask(SIG_SETMASK, &s.blocking, nullptr);
    return done == bytes.size();
}

void CatchEndingSignals(Session &s)
{
    sigprocmask(SIG_SETMASK, nullptr, &s.before);
    s.blocking = s.before;
    s.waiting = s.before;
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait cut short by one of these must end.
    action.sa_flags = 0;
    for (int i = 0; i < EndingSignalCount; ++i) {
        sigaddset(&s.blocking, EndingSignals[i]);
        sigdelset(&s.waiting, EndingSignals[i]);
    }
    sigprocmask(SIG_SETMASK, &s.blocking, nullptr);
    signalled = 0;
    for (int i = 0; i < EndingSignalCount; ++i)
        sigaction(EndingSignals[i], &action, &s.actions[i]);
}

void ReleaseEndingSignals(Session &s)
{
    // Unblocked first, so that one still pending comes to NoteSignal and not
    // to a default action that would end the process.
    sigprocmask(SIG_SETMASK, &s.waiting, nullptr);
    for (int i = 0; i < EndingSignalCount; ++i)
        sigaction(EndingSignals[i], &s.actions[i], nullptr);
    sigprocmask(SIG_SETMASK, &s.before, nullptr);
}

termios RawMode(const termios &cooked)
{
    termios raw = cooked;
    // Key by key and unechoed. ISIG stays, so Ctrl+C still sends SIGINT; the
    // suspend key goes, as a stopped prompt would hold the terminal raw.
    raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    return raw;
}

void DrawButtons(Session &s)
{
    WriteAll(s, "\r\033[K" + ButtonLine(s.yesNo, s.selected));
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
    while (!signalled) {
        pollfd terminal = {s.fd, POLLIN, 0};
        const timespec escapeWait = {0, EscapeWaitNanoseconds};
        const int ready = ppoll(&terminal, 1, have > 0 ? &escapeWait : nullptr, &s.waiting);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return AnswerNone;
        }
        BoxAnswer answer = AnswerNone;
        bool answered;
        if (ready == 0) {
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
        if (answered)
            return answer;
    }
    return AnswerNone;
}

} // namespace

BoxAnswer ShowTerminalBox(const char *caption, const char *text, BoxButtons buttons)
{
    // Never standard input or output: the answer goes to standard output, and
    // either may be a pipe or a file.
    Session s = {};
    s.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s.fd < 0)
        return AnswerNone;
    termios cooked;
    if (tcgetattr(s.fd, &cooked) != 0) {
        close(s.fd);
        return AnswerNone;
    }
    s.yesNo = buttons == ButtonsYesNo;
    s.selected = 0;
    // Caught from here on: one that comes while the text is made ends the
    // question before it is shown, with answer 0 all the same.
    CatchEndingSignals(s);
    const std::string screen = Compose(s.fd, caption, text);

    BoxAnswer answer = AnswerNone;
    const termios raw = RawMode(cooked);
    if (!signalled && tcsetattr(s.fd, TCSANOW, &raw) == 0) {
        // Keys typed before the question was shown do not answer it.
        tcflush(s.fd, TCIFLUSH);
        if (WriteAll(s, screen + ButtonLine(s.yesNo, s.selected)))
            answer = ReadAnswer(s);
        // Once, even after a signal: the shell's prompt wants a line of its own.
        sigprocmask(SIG_SETMASK, &s.waiting, nullptr);
        if (write(s.fd, "\r\n", 2) < 0) {
            // Nothing to be done on a terminal that is gone.
        }
        sigprocmask(SIG_SETMASK, &s.blocking, nullptr);
        tcsetattr(s.fd, TCSANOW, &cooked);
    }
    if (signalled)
        answer = AnswerNone;
    ReleaseEndingSignals(s);
    close(s.fd);
    return answer;
}
