#include "tty_question.h"

#include <cstdio>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "narrow_text.h"
#include "text_layout.h"

namespace {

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

} // namespace

TerminalQuestion PrepareTerminalQuestion(const char *caption, const char *text)
{
    TerminalQuestion question = {OpenTerminal(), {}, {}, {reinterpret_cast<iconv_t>(-1), false, {}}};
    if (question.fd < 0)
        return question;
    // A control character shows as "?": the terminal must not obey it, and
    // the reader sees that one was there.
    question.caption = PrepareText(NarrowToText(caption), U'?');
    question.text = PrepareText(NarrowToText(text), U'?');
    // The program runs in the "C" locale; the user's tells the terminal's
    // charset, what stands in for a character it lacks and the columns each
    // takes. It is made this thread's alone, never the process's: once the
    // connecting thread runs, setlocale would change it under that thread.
    // One that is not installed leaves "C", as setlocale would.
    locale_t terminal = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (terminal == locale_t(0))
        terminal = newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    // nl_langinfo, iconv's transliteration and wcwidth read it from here on.
    // Without either (no memory), the thread keeps its own: the program's "C".
    const locale_t previous = uselocale(terminal);
    question.charset = OpenTerminalCharset(nl_langinfo(CODESET));
    MeasureTerminalChars(question.caption, question.charset);
    MeasureTerminalChars(question.text, question.charset);
    CloseTerminalCharset(question.charset);
    uselocale(previous);
    if (terminal != locale_t(0))
        freelocale(terminal);
    return question;
}

void DropTerminalQuestion(TerminalQuestion &question)
{
    if (question.fd >= 0)
        close(question.fd);
    question.fd = -1;
}
