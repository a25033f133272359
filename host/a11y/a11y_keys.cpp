// Keys for the registry's listeners, and the wait for their verdict.
#include "a11y_keys.h"

#include <cerrno>
#include <ctime>

#include "a11y_state.h"

namespace {

// The longest a key waits for the listeners: a mute or slow registry makes
// the box slower by this much a key, and no more.
const int VerdictMilliseconds = 100;

long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void OnVerdict(DBusPendingCall *pending, void *data)
{
    A11y &a11y = *static_cast<A11y *>(data);
    DBusMessage *reply = lib::dbus_pending_call_steal_reply(pending);
    lib::dbus_pending_call_unref(pending);
    a11y.keyPending = nullptr;
    a11y.keyTaken = false;
    if (!reply)
        return;
    DBusMessageIter in;
    dbus_bool_t taken = FALSE;
    if (lib::dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        lib::dbus_message_iter_init(reply, &in) && lib::dbus_message_iter_get_arg_type(&in) == DBUS_TYPE_BOOLEAN)
        lib::dbus_message_iter_get_basic(&in, &taken);
    a11y.keyTaken = taken == TRUE;
    lib::dbus_message_unref(reply);
}

DBusMessage *KeyEvent(const A11yKey &key)
{
    DBusMessage *call =
        lib::dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry/deviceeventcontroller",
                                          "org.a11y.atspi.DeviceEventController", "NotifyListenersSync");
    if (!call)
        return nullptr;
    // (uiiiisb): the type (0 a press, 1 a release), the keysym, the keycode,
    // the modifiers, the time, the string, whether it is text. The registry
    // reads exactly these types, whatever its introspection says ((uiuuisb)):
    // any other event is invalid arguments to it, and no key reaches a reader.
    const dbus_uint32_t type = key.pressed ? 0 : 1;
    const dbus_int32_t id = dbus_int32_t(key.keysym), time = dbus_int32_t(key.time);
    const dbus_int32_t code = dbus_int32_t(key.keycode), modifiers = dbus_int32_t(key.modifiers);
    const char *text = key.text ? key.text : "";
    const dbus_bool_t typesText = key.typesText;
    DBusMessageIter out, event;
    lib::dbus_message_iter_init_append(call, &out);
    lib::dbus_message_iter_open_container(&out, DBUS_TYPE_STRUCT, nullptr, &event);
    lib::dbus_message_iter_append_basic(&event, DBUS_TYPE_UINT32, &type);
    lib::dbus_message_iter_append_basic(&event, DBUS_TYPE_INT32, &id);
    lib::dbus_message_iter_append_basic(&event, DBUS_TYPE_INT32, &code);
    lib::dbus_message_iter_append_basic(&event, DBUS_TYPE_INT32, &modifiers);
    lib::dbus_message_iter_append_basic(&event, DBUS_TYPE_INT32, &time);
    lib::dbus_message_iter_append_basic(&event, DBUS_TYPE_STRING, &text);
    lib::dbus_message_iter_append_basic(&event, DBUS_TYPE_BOOLEAN, &typesText);
    lib::dbus_message_iter_close_container(&out, &event);
    return call;
}

// Reads and answers what the bus brings until the verdict has come or the
// time is up.
void AwaitVerdict(A11y &a11y)
{
    const long long deadline = NowMilliseconds() + VerdictMilliseconds;
    while (a11y.keyPending && a11y.bus && lib::dbus_connection_get_is_connected(a11y.bus)) {
        const long long left = deadline - NowMilliseconds();
        if (left <= 0)
            break;
        int fd = -1;
        if (!lib::dbus_connection_get_unix_fd(a11y.bus, &fd))
            break;
        const bool writing = lib::dbus_connection_has_messages_to_send(a11y.bus);
        pollfd wait = {fd, short(POLLIN | (writing ? POLLOUT : 0)), 0};
        if (poll(&wait, 1, int(left)) < 0 && errno != EINTR)
            break;
        lib::dbus_connection_read_write(a11y.bus, 0);
        DispatchAll(a11y);
    }
    // Too late: the key is the box's, and a verdict after it is none.
    if (a11y.keyPending) {
        lib::dbus_pending_call_cancel(a11y.keyPending);
        lib::dbus_pending_call_unref(a11y.keyPending);
        a11y.keyPending = nullptr;
        a11y.keyTaken = false;
    }
}

} // namespace

A11yKey KeyAsGtkTellsIt(bool pressed, std::uint32_t keysym, std::uint32_t keycode, std::uint32_t modifiers,
                        std::uint32_t time, const char *typed, const char *name)
{
    const unsigned char first = static_cast<unsigned char>(typed[0]);
    const bool visible = first > 0x20 && first != 0x7f;
    return {pressed, keysym, keycode, modifiers, time, visible ? typed : name ? name : "", visible};
}

bool A11yKeyTaken(A11y *a11y, const A11yKey &key)
{
    if (!a11y || !a11y->bus || a11y->keyPending)
        return false;
    DBusMessage *call = KeyEvent(key);
    if (!call)
        return false;
    bool sent = false;
    if (!key.pressed) {
        sent = lib::dbus_connection_send(a11y->bus, call, nullptr);
    } else {
        DBusPendingCall *pending = nullptr;
        sent = lib::dbus_connection_send_with_reply(a11y->bus, call, &pending, VerdictMilliseconds) && pending;
        if (sent) {
            a11y->keyPending = pending;
            a11y->keyTaken = false;
            lib::dbus_pending_call_set_notify(pending, OnVerdict, a11y, nullptr);
        }
    }
    lib::dbus_message_unref(call);
    // A release goes with the box's next wait, which sends what is queued:
    // writing it here would read too, and leave what came undispatched
    // while the box waits on a socket with nothing more to read.
    if (!sent || !key.pressed)
        return false;
    AwaitVerdict(*a11y);
    return a11y->keyTaken;
}
