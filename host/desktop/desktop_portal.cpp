#include "desktop_portal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <time.h>

#include "a11y.h"
#include "a11y_dbus.h"

namespace {

// The whole question's limit, from the connection to the answer: a portal
// that answers does so in a few milliseconds.
const int PortalMilliseconds = 250;

const char portalName[] = "org.freedesktop.portal.Desktop";

long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// A call and its reply, waited for until the deadline at most; null for none.
DBusMessage *Call(DBusConnection *bus, DBusMessage *call, long long deadline)
{
    if (!call)
        return nullptr;
    const long long left = deadline - NowMilliseconds();
    DBusMessage *reply = nullptr;
    if (left > 0) {
        DBusError error;
        lib::dbus_error_init(&error);
        reply = lib::dbus_connection_send_with_reply_and_block(bus, call, int(left), &error);
        lib::dbus_error_free(&error);
    }
    lib::dbus_message_unref(call);
    return reply;
}

DBusMessage *BusCall(const char *member)
{
    return lib::dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                             "org.freedesktop.DBus", member);
}

// Hello by hand rather than dbus_bus_register, whose wait has no limit of
// ours: a bus that takes the connection and never answers costs the limit.
bool SayHello(DBusConnection *bus, long long deadline)
{
    DBusMessage *reply = Call(bus, BusCall("Hello"), deadline);
    if (!reply)
        return false;
    lib::dbus_message_unref(reply);
    return true;
}

// Whether the portal runs: asked first, so that a bus which could start
// one does not start it for us.
bool PortalRuns(DBusConnection *bus, long long deadline)
{
    DBusMessage *call = BusCall("NameHasOwner");
    if (!call)
        return false;
    const char *name = portalName;
    lib::dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusMessage *reply = Call(bus, call, deadline);
    if (!reply)
        return false;
    dbus_bool_t has = FALSE;
    DBusError error;
    lib::dbus_error_init(&error);
    if (!lib::dbus_message_get_args(reply, &error, DBUS_TYPE_BOOLEAN, &has, DBUS_TYPE_INVALID))
        has = FALSE;
    lib::dbus_error_free(&error);
    lib::dbus_message_unref(reply);
    return has;
}

long ReadScheme(DBusConnection *bus, long long deadline)
{
    DBusMessage *call = lib::dbus_message_new_method_call(portalName, "/org/freedesktop/portal/desktop",
                                                          "org.freedesktop.portal.Settings", "Read");
    if (!call)
        return -1;
    const char *space = "org.freedesktop.appearance";
    const char *key = "color-scheme";
    lib::dbus_message_append_args(call, DBUS_TYPE_STRING, &space, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
    DBusMessage *reply = Call(bus, call, deadline);
    if (!reply)
        return -1;
    // An error reply (no such key, an old portal) has no uint32 in it.
    const long value = PortalValueOf(reply);
    lib::dbus_message_unref(reply);
    return value;
}

// Whether a portal can be there: the bus starts one from its service file,
// which its package installs, in one of the folders the session bus reads.
// Without one nothing is loaded and nobody asked: libdbus alone, with the
// seven libraries it brings, costs a box that draws in 15 ms nearly two.
bool PortalInstalled()
{
    const char *const file = "/dbus-1/services/org.freedesktop.portal.Desktop.service";
    char path[4096];
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    if (dataHome && *dataHome) {
        if (std::snprintf(path, sizeof path, "%s%s", dataHome, file) < int(sizeof path) && access(path, F_OK) == 0)
            return true;
    } else if (home && *home) {
        if (std::snprintf(path, sizeof path, "%s/.local/share%s", home, file) < int(sizeof path) &&
            access(path, F_OK) == 0)
            return true;
    }
    const char *dirs = std::getenv("XDG_DATA_DIRS");
    if (!dirs || !*dirs)
        dirs = "/usr/local/share:/usr/share";
    while (*dirs) {
        const char *end = std::strchr(dirs, ':');
        const int length = end ? int(end - dirs) : int(std::strlen(dirs));
        if (length > 0 && std::snprintf(path, sizeof path, "%.*s%s", length, dirs, file) < int(sizeof path) &&
            access(path, F_OK) == 0)
            return true;
        dirs += length + (end ? 1 : 0);
    }
    return false;
}

} // namespace

long AskPortalColorScheme()
{
    // The screen readers' rule of what is a session bus: none set, or one
    // libdbus would have to start, is none, and nothing is loaded.
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!A11yMayJoin() || !PortalInstalled() || !LoadDbus())
        return -1;
    const long long deadline = NowMilliseconds() + PortalMilliseconds;
    DBusError error;
    lib::dbus_error_init(&error);
    DBusConnection *bus = lib::dbus_connection_open_private(address, &error);
    lib::dbus_error_free(&error);
    if (!bus)
        return -1;
    // A bus that goes away must not end the tool.
    lib::dbus_connection_set_exit_on_disconnect(bus, FALSE);
    long value = -1;
    if (SayHello(bus, deadline) && PortalRuns(bus, deadline))
        value = ReadScheme(bus, deadline);
    lib::dbus_connection_close(bus);
    lib::dbus_connection_unref(bus);
    return value;
}

long PortalValueOf(DBusMessage *reply)
{
    DBusMessageIter at;
    if (!lib::dbus_message_iter_init(reply, &at))
        return -1;
    for (int depth = 0; depth < 4; ++depth) {
        const int type = lib::dbus_message_iter_get_arg_type(&at);
        if (type == DBUS_TYPE_UINT32) {
            dbus_uint32_t value;
            lib::dbus_message_iter_get_basic(&at, &value);
            return long(value);
        }
        if (type != DBUS_TYPE_VARIANT)
            return -1;
        DBusMessageIter inside;
        lib::dbus_message_iter_recurse(&at, &inside);
        at = inside;
    }
    return -1;
}
