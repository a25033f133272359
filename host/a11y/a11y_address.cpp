#include "a11y_address.h"

#include <cstring>

namespace {

// A piece [start, end) of the address.
struct Piece {
    std::size_t start, end;
};

bool Is(const std::string &address, Piece piece, const char *word)
{
    const std::size_t length = std::strlen(word);
    return piece.end - piece.start == length && address.compare(piece.start, length, word) == 0;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A value as D-Bus escapes it: printable characters but the separators, and
// '%' only before two hex digits. A byte libdbus would not see (a zero in
// the root window's property cuts the string short) or could read another
// way is refused.
bool WellEscaped(const std::string &address, Piece value)
{
    if (value.start == value.end)
        return false;
    for (std::size_t i = value.start; i < value.end; ++i) {
        const char c = address[i];
        if (c <= ' ' || c > '~' || c == ',' || c == ';' || c == '=')
            return false;
        if (c == '%' && (i + 2 >= value.end || !IsHex(address[i + 1]) || !IsHex(address[i + 2])))
            return false;
    }
    return true;
}

// Whether one transport, its name and its pairs, is one the accessibility
// bus may be reached by: unix: with exactly one of path= and abstract=, or
// tcp:, each with only the keys that connect, once each.
bool BusTransportAccepted(const std::string &address, Piece transport)
{
    const std::size_t colon = address.find(':', transport.start);
    if (colon == std::string::npos || colon >= transport.end)
        return false;
    const Piece name = {transport.start, colon};
    const bool unix = Is(address, name, "unix");
    if (!unix && !Is(address, name, "tcp"))
        return false;
    static const char *const unixKeys[] = {"path", "abstract", "guid"};
    static const char *const tcpKeys[] = {"host", "port", "family", "guid"};
    const char *const *keys = unix ? unixKeys : tcpKeys;
    const int keyCount = unix ? 3 : 4;
    bool seen[4] = {false, false, false, false};
    std::size_t at = colon + 1;
    while (at < transport.end) {
        std::size_t comma = address.find(',', at);
        if (comma == std::string::npos || comma > transport.end)
            comma = transport.end;
        const std::size_t equals = address.find('=', at);
        if (equals == std::string::npos || equals >= comma)
            return false;
        int key = 0;
        while (key < keyCount && !Is(address, {at, equals}, keys[key]))
            ++key;
        if (key == keyCount || seen[key] || !WellEscaped(address, {equals + 1, comma}))
            return false;
        seen[key] = true;
        at = comma + 1;
        // A ',' must lead to another pair.
        if (comma < transport.end && at == transport.end)
            return false;
    }
    // A unix socket needs the one place: a folder to make one in is for a
    // server, and both would be two.
    return !unix || seen[0] != seen[1];
}

} // namespace

bool A11yBusAddressAccepted(const std::string &address)
{
    if (address.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = address.find(';', start);
        if (end == std::string::npos)
            end = address.size();
        if (!BusTransportAccepted(address, {start, end}))
            return false;
        if (end == address.size())
            return true;
        start = end + 1;
    }
}

bool SessionBusAddressAccepted(const std::string &address)
{
    if (address.empty())
        return false;
    std::size_t start = 0;
    while (start <= address.size()) {
        std::size_t end = address.find(';', start);
        if (end == std::string::npos)
            end = address.size();
        // libdbus knows a transport by its name as it is spelt: one that
        // starts a program to be the bus, or one that runs a program as
        // the connection, would start it when the bus is not there.
        const std::size_t colon = address.find(':', start);
        if (colon != std::string::npos && colon < end) {
            const Piece name = {start, colon};
            if (Is(address, name, "autolaunch") || Is(address, name, "unixexec"))
                return false;
        }
        start = end + 1;
    }
    return true;
}
