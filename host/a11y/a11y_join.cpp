// Joining the AT-SPI bus, on a thread of its own, and the connection's life
// after that, as the box waits on it with its own descriptors.
#include "a11y.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "a11y_address.h"
#include "a11y_answers.h"
#include "a11y_state.h"

namespace {

// A call on the connection thread may wait this long; the box does not wait
// for that thread.
const int CallMilliseconds = 2000;

// What the box holds for a peer, either way, rather than grow without
// bound: readers' calls and the box's answers are a few hundred bytes each.
// A larger message ends the connection; past what is received and not yet
// handled, libdbus reads no more until the box has handled it; a peer that
// leaves more than the last of answers unread is dropped.
const long MaxMessageBytes = 64 * 1024;
const long MaxReceivedBytes = 1024 * 1024;
const long MaxQueuedBytes = 4 * 1024 * 1024;

DBusConnection *Open(const char *address)
{
    DBusError error;
    lib::dbus_error_init(&error);
    DBusConnection *connection = lib::dbus_connection_open_private(address, &error);
    lib::dbus_error_free(&error);
    if (!connection)
        return nullptr;
    // A bus that goes away must not end the box.
    lib::dbus_connection_set_exit_on_disconnect(connection, FALSE);
    lib::dbus_connection_set_max_message_size(connection, MaxMessageBytes);
    lib::dbus_connection_set_max_received_size(connection, MaxReceivedBytes);
    if (!lib::dbus_bus_register(connection, &error)) {
        lib::dbus_error_free(&error);
        lib::dbus_connection_close(connection);
        lib::dbus_connection_unref(connection);
        return nullptr;
    }
    return connection;
}

void Drop(DBusConnection *connection)
{
    lib::dbus_connection_close(connection);
    lib::dbus_connection_unref(connection);
}

// The reply to a method of org.a11y.Bus's /org/a11y/bus, or null.
DBusMessage *AskBusLauncher(DBusConnection *session, const char *interface, const char *method, const char *argument)
{
    DBusMessage *call = lib::dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", interface, method);
    if (!call)
        return nullptr;
    if (argument)
        lib::dbus_message_append_args(call, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID);
    DBusError error;
    lib::dbus_error_init(&error);
    DBusMessage *reply = lib::dbus_connection_send_with_reply_and_block(session, call, CallMilliseconds, &error);
    lib::dbus_error_free(&error);
    lib::dbus_message_unref(call);
    return reply;
}

// Whether org.a11y.Status says a screen reader or other assistive
// technology is on: the rule GTK and Qt follow.
bool AssistiveTechnologyOn(DBusConnection *session)
{
    DBusMessage *reply = AskBusLauncher(session, "org.freedesktop.DBus.Properties", "GetAll", "org.a11y.Status");
    if (!reply)
        return false;
    bool on = false;
    DBusMessageIter all, entry;
    if (lib::dbus_message_iter_init(reply, &all) && lib::dbus_message_iter_get_arg_type(&all) == DBUS_TYPE_ARRAY) {
        lib::dbus_message_iter_recurse(&all, &entry);
        while (lib::dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
            DBusMessageIter pair, value;
            lib::dbus_message_iter_recurse(&entry, &pair);
            const char *name = nullptr;
            if (lib::dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_STRING)
                lib::dbus_message_iter_get_basic(&pair, &name);
            lib::dbus_message_iter_next(&pair);
            if (name && lib::dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_VARIANT) {
                lib::dbus_message_iter_recurse(&pair, &value);
                dbus_bool_t flag = FALSE;
                if (lib::dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN)
                    lib::dbus_message_iter_get_basic(&value, &flag);
                if (flag && (std::strcmp(name, "IsEnabled") == 0 || std::strcmp(name, "ScreenReaderEnabled") == 0))
                    on = true;
            }
            lib::dbus_message_iter_next(&entry);
        }
    }
    lib::dbus_message_unref(reply);
    return on;
}

// The accessibility bus's address from the session bus, or empty.
std::string AskAddress(DBusConnection *session)
{
    DBusMessage *reply = AskBusLauncher(session, "org.a11y.Bus", "GetAddress", nullptr);
    if (!reply)
        return std::string();
    DBusError error;
    lib::dbus_error_init(&error);
    const char *address = nullptr;
    std::string found;
    if (lib::dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) && address)
        found = address;
    lib::dbus_error_free(&error);
    lib::dbus_message_unref(reply);
    return found;
}

// The accessibility bus, when assistive technology is on; null otherwise.
DBusConnection *JoinIfOn(const std::string &session, const std::string &rootBus)
{
    DBusConnection *sessionBus = Open(session.c_str());
    if (!sessionBus)
        return nullptr;
    std::string address;
    if (AssistiveTechnologyOn(sessionBus)) {
        // Any client of the display can set the root window's address: one
        // that is not plainly a bus to connect to is not taken, and the
        // session's launcher is asked as if there were none.
        address = A11yBusAddressAccepted(rootBus) ? rootBus : AskAddress(sessionBus);
        if (!A11yBusAddressAccepted(address))
            address.clear();
    }
    Drop(sessionBus);
    return address.empty() ? nullptr : Open(address.c_str());
}

void Join(std::string session, std::string rootBus, int done)
{
    DBusConnection *bus = nullptr;
    if (LoadDbus())
        bus = JoinIfOn(session, rootBus);
    if (write(done, &bus, sizeof bus) != ssize_t(sizeof bus) && bus) {
        Drop(bus);
        bus = nullptr;
    }
    close(done);
}

void OnEmbedded(DBusPendingCall *pending, void *data)
{
    A11y &a11y = *static_cast<A11y *>(data);
    DBusMessage *reply = lib::dbus_pending_call_steal_reply(pending);
    lib::dbus_pending_call_unref(pending);
    a11y.embedding = nullptr;
    if (!reply)
        return;
    DBusMessageIter in, pair;
    if (lib::dbus_message_iter_init(reply, &in) && lib::dbus_message_iter_get_arg_type(&in) == DBUS_TYPE_STRUCT) {
        lib::dbus_message_iter_recurse(&in, &pair);
        const char *name = nullptr;
        const char *path = nullptr;
        if (lib::dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_STRING)
            lib::dbus_message_iter_get_basic(&pair, &name);
        lib::dbus_message_iter_next(&pair);
        if (lib::dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_OBJECT_PATH)
            lib::dbus_message_iter_get_basic(&pair, &path);
        if (name && path) {
            a11y.socketName = name;
            a11y.socketPath = path;
        }
    }
    lib::dbus_message_unref(reply);
}

void StopBus(A11y &a11y)
{
    if (!a11y.bus)
        return;
    // Embed's call, when the registry never answered, holds the connection,
    // which would then never be freed: it is given up first.
    if (a11y.embedding) {
        lib::dbus_pending_call_cancel(a11y.embedding);
        lib::dbus_pending_call_unref(a11y.embedding);
        a11y.embedding = nullptr;
    }
    Drop(a11y.bus);
    a11y.bus = nullptr;
}

// Handles what the bus has brought; a peer that leaves its answers unread
// past the bound is dropped, one answer at a time, and the box goes on
// without readers.
void DispatchAll(A11y &a11y)
{
    bool more = true;
    while (a11y.bus && more) {
        more = lib::dbus_connection_dispatch(a11y.bus) == DBUS_DISPATCH_DATA_REMAINS;
        if (lib::dbus_connection_get_outgoing_size(a11y.bus) > MaxQueuedBytes)
            StopBus(a11y);
    }
}

// The bus has been joined: serve the objects and ask the registry to take
// the box in, without waiting for its answer.
void Joined(A11y &a11y, DBusConnection *bus)
{
    a11y.bus = bus;
    static const DBusObjectPathVTable objects = {nullptr, A11yAnswerCall, nullptr, nullptr, nullptr, nullptr};
    if (!lib::dbus_connection_register_fallback(bus, "/org/a11y/atspi/accessible", &objects, &a11y)) {
        StopBus(a11y);
        return;
    }
    DBusMessage *embed = lib::dbus_message_new_method_call(
        "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Socket", "Embed");
    if (embed) {
        DBusMessageIter out;
        lib::dbus_message_iter_init_append(embed, &out);
        A11yAppendObject(a11y, &out, NodeApplication);
        DBusPendingCall *pending = nullptr;
        if (lib::dbus_connection_send_with_reply(bus, embed, &pending, DBUS_TIMEOUT_USE_DEFAULT) && pending) {
            a11y.embedding = pending;
            lib::dbus_pending_call_set_notify(pending, OnEmbedded, &a11y, nullptr);
        }
        lib::dbus_message_unref(embed);
    }
    DispatchAll(a11y);
    if (a11y.bus)
        A11yTell(a11y);
}

} // namespace

bool A11yMayJoin()
{
    // Without a session bus there is nobody to say assistive technology is
    // on, and nothing is loaded.
    const char *session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!session || !*session)
        return false;
    // An address that would have libdbus start a bus (dbus-launch) is no
    // session bus that is there, and one that runs a program as the
    // connection is none either: the box starts nothing.
    return SessionBusAddressAccepted(session);
}

A11y *A11yStart(const A11yView &view, const std::string &rootBus, A11yWhere where, void *context)
{
    if (!A11yMayJoin())
        return nullptr;
    const char *session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    int done[2];
    if (pipe2(done, O_CLOEXEC) != 0)
        return nullptr;
    try {
        std::thread(Join, std::string(session), rootBus, done[1]).detach();
    } catch (const std::system_error &) {
        close(done[0]);
        close(done[1]);
        return nullptr;
    }
    A11y *a11y = new A11y();
    a11y->view = view;
    a11y->now = {0, false, 0, 0};
    a11y->shown = a11y->now;
    a11y->where = where;
    a11y->context = context;
    a11y->joining = done[0];
    a11y->bus = nullptr;
    a11y->embedding = nullptr;
    a11y->clicked = -1;
    return a11y;
}

int A11yPollFds(A11y *a11y, pollfd *fds)
{
    if (!a11y)
        return 0;
    if (a11y->joining >= 0) {
        fds[0] = {a11y->joining, POLLIN, 0};
        return 1;
    }
    if (!a11y->bus)
        return 0;
    // A bus can go while the box writes to it, as it tells readers what
    // changed, with nothing left to wait on: it is let go here.
    int fd = -1;
    if (!lib::dbus_connection_get_is_connected(a11y->bus) || !lib::dbus_connection_get_unix_fd(a11y->bus, &fd)) {
        StopBus(*a11y);
        return 0;
    }
    const bool writing = lib::dbus_connection_has_messages_to_send(a11y->bus);
    fds[0] = {fd, short(POLLIN | (writing ? POLLOUT : 0)), 0};
    return 1;
}

int A11yDispatch(A11y *a11y, const pollfd *fds, int count)
{
    if (!a11y || count < 1 || fds[0].revents == 0)
        return -1;
    if (a11y->joining >= 0) {
        DBusConnection *bus = nullptr;
        const bool received = read(a11y->joining, &bus, sizeof bus) == ssize_t(sizeof bus);
        close(a11y->joining);
        a11y->joining = -1;
        if (received && bus)
            Joined(*a11y, bus);
        return -1;
    }
    if (!a11y->bus)
        return -1;
    lib::dbus_connection_read_write(a11y->bus, 0);
    DispatchAll(*a11y);
    // A bus that has gone leaves the box as it would be without one.
    if (a11y->bus && !lib::dbus_connection_get_is_connected(a11y->bus))
        StopBus(*a11y);
    const int clicked = a11y->clicked;
    a11y->clicked = -1;
    return clicked;
}

void A11yStop(A11y *a11y)
{
    if (!a11y)
        return;
    StopBus(*a11y);
    if (a11y->joining >= 0)
        close(a11y->joining);
    delete a11y;
}
