#include "command_line.h"

#include <cstdlib>

namespace {

void Put(char *out, std::size_t size, std::size_t at, char byte)
{
    if (at + 1 < size)
        out[at] = byte;
}

bool NeedsQuotes(const char *name)
{
    if (name[0] == '"')
        return true;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
        if (*p <= ' ')
            return true;
    return false;
}

char *commandLine;
char emptyLine[1];

} // namespace

std::size_t BuildCommandLine(int argc, const char *const *argv, char *out, std::size_t size)
{
    std::size_t at = 0;
    if (argc > 0 && argv[0]) {
        // The name is only ever skipped, so it need not survive exactly; what
        // matters is that none of it can end up in the text. A quote cannot
        // stand inside a quoted name, so it is left out there.
        const bool quoted = NeedsQuotes(argv[0]);
        if (quoted)
            Put(out, size, at++, '"');
        for (const char *p = argv[0]; *p; ++p)
            if (!quoted || *p != '"')
                Put(out, size, at++, *p);
        if (quoted)
            Put(out, size, at++, '"');
    }
    for (int i = 1; i < argc && argv[i]; ++i) {
        Put(out, size, at++, ' ');
        for (const char *p = argv[i]; *p; ++p)
            Put(out, size, at++, *p);
    }
    if (size > 0)
        out[at < size ? at : size - 1] = '\0';
    return at;
}

void SetCommandLineFromArgv(int argc, const char *const *argv)
{
    const std::size_t length = BuildCommandLine(argc, argv, nullptr, 0);
    commandLine = static_cast<char *>(std::malloc(length + 1));
    if (!commandLine) {
        commandLine = emptyLine;
        return;
    }
    BuildCommandLine(argc, argv, commandLine, length + 1);
}

char *HostCommandLine()
{
    return commandLine ? commandLine : emptyLine;
}
