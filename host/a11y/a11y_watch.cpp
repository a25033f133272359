/*
 * Reads assistance flags from a property dictionary, whether a caller hands it in or a
 * PropertiesChanged signal carries it. WatchStatus has to come first on a connection, since the
 * bus delivers such signals only to those whose match rule asks for them; StatusTurnedOn then
 * drains the queue at each call and judges the signals by the same dictionary reading. Nothing is
 * remembered between calls, so a caller that needs a true answer later must keep it.
 */
#include "a11y_watch.h"

#include <cstring>

namespace {

const char statusInterface[] = "org.a11y.Status";

// Whether message is org.a11y.Status's PropertiesChanged with one of its
// flags turned on.
bool TurnsOn(DBusMessage *message)
{
    if (lib::dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL)
        return false;
    const char *interface = lib::dbus_message_get_interface(message);
    const char *member = lib::dbus_message_get_member(message);
    const char *path = lib::dbus_message_get_path(message);
    if (!interface || !member || !path || std::strcmp(interface, "org.freedesktop.DBus.Properties") != 0 ||
        std::strcmp(member, "PropertiesChanged") != 0 || std::strcmp(path, "/org/a11y/bus") != 0)
        return false;
    DBusMessageIter in;
    const char *changed = nullptr;
    if (!lib::dbus_message_iter_init(message, &in) || lib::dbus_message_iter_get_arg_type(&in) != DBUS_TYPE_STRING)
        return false;
    lib::dbus_message_iter_get_basic(&in, &changed);
    // The signal's arguments are the interface name, the changed properties and the names of
    // invalidated ones. The iterator moves on to the second; the third is not read.
    if (!changed || std::strcmp(changed, statusInterface) != 0 || !lib::dbus_message_iter_next(&in))
        return false;
    return AssistanceOnIn(&in);
}

} // namespace

// An empty dictionary, or one whose values are not booleans, counts as off. One true flag is
// enough: IsEnabled false with ScreenReaderEnabled true gives true, in either order. The caller's
// iterator stays at the array, since the walk uses iterators of its own.
bool AssistanceOnIn(DBusMessageIter *iter)
{
    if (lib::dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_ARRAY)
        return false;
    bool on = false;
    DBusMessageIter entry;
    lib::dbus_message_iter_recurse(iter, &entry);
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
    return on;
}

void WatchStatus(DBusConnection *session)
{
    // AddMatch sent, its reply not awaited: the bus takes it before any
    // later call, so no change after the status is asked goes unheard.
    DBusMessage *call = lib::dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "AddMatch");
    if (!call)
        return;
    const char *rule = "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                       "path='/org/a11y/bus',arg0='org.a11y.Status'";
    lib::dbus_message_append_args(call, DBUS_TYPE_STRING, &rule, DBUS_TYPE_INVALID);
    lib::dbus_connection_send(session, call, nullptr);
    lib::dbus_message_unref(call);
}

bool StatusTurnedOn(DBusConnection *session)
{
    // With a timeout of 0 this also pushes out an AddMatch still waiting in the outgoing queue.
    lib::dbus_connection_read_write(session, 0);
    bool on = false;
    // Taken off the queue as they are, rather than dispatched: nothing here
    // answers calls, and the bus's replies to AddMatch are dropped too.
    while (DBusMessage *message = lib::dbus_connection_pop_message(session)) {
        // Once one signal has said on, the rest are only taken off and released: a later off in
        // the same batch does not undo it.
        on = on || TurnsOn(message);
        lib::dbus_message_unref(message);
    }
    return on;
}
