// The box on the AT-SPI bus, through libdbus (a11y_dbus.h).
#include "a11y.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "a11y_dbus.h"

namespace {

const char nullPath[] = "/org/a11y/atspi/null";
const char propertiesInterface[] = "org.freedesktop.DBus.Properties";
const char accessibleInterface[] = "org.a11y.atspi.Accessible";
const char applicationInterface[] = "org.a11y.atspi.Application";
const char componentInterface[] = "org.a11y.atspi.Component";
const char actionInterface[] = "org.a11y.atspi.Action";
const char textInterface[] = "org.a11y.atspi.Text";

// A call on the connection thread may wait this long; the box does not wait
// for that thread.
const int CallMilliseconds = 2000;

// ---- Joining, on a thread of its own --------------------------------------

DBusConnection *Open(const char *address)
{
    // A private connection is this code's own, so it must be closed as well as unreferenced.
    // dbus_error_free leaves the error initialised again, which is why the same one can be handed
    // to dbus_bus_register.
    DBusError error;
    lib::dbus_error_init(&error);
    DBusConnection *connection = lib::dbus_connection_open_private(address, &error);
    lib::dbus_error_free(&error);
    if (!connection)
        return nullptr;
    // A bus that goes away must not end the box.
    lib::dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // Registering gives the connection its unique name, which AppendNode later puts in the
    // references it writes.
    if (!lib::dbus_bus_register(connection, &error)) {
        lib::dbus_error_free(&error);
        lib::dbus_connection_close(connection);
        lib::dbus_connection_unref(connection);
        return nullptr;
    }
    return connection;
}

// Ends a connection got from Open, which the caller must own; the pointer is dead afterwards.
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
    // A null argument sends the call with an empty body, as GetAddress needs.
    if (argument)
        lib::dbus_message_append_args(call, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID);
    DBusError error;
    lib::dbus_error_init(&error);
    // Blocks for up to CallMilliseconds. An error reply or a timeout comes back as null, so
    // callers only test the pointer; a reply that does come back is theirs to unreference.
    DBusMessage *reply = lib::dbus_connection_send_with_reply_and_block(session, call, CallMilliseconds, &error);
    lib::dbus_error_free(&error);
    lib::dbus_message_unref(call);
    return reply;
}

// Whether org.a11y.Status says a screen reader or other assistive
// technology is on: the rule GTK and Qt follow.
bool AssistiveTechnologyOn(DBusConnection *session)
{
    DBusMessage *reply = AskBusLauncher(session, propertiesInterface, "GetAll", "org.a11y.Status");
    if (!reply)
        return false;
    bool on = false;
    DBusMessageIter all, entry;
    // The reply should be a{sv}, but each level's type is tested before it is entered or read,
    // because libdbus does not check what an iterator is asked for. At the end of the array the
    // type is no longer DICT_ENTRY, which ends the loop.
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
                // libdbus writes a boolean as a four-byte dbus_bool_t, so a C++ bool here would be
                // overrun.
                dbus_bool_t flag = FALSE;
                if (lib::dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN)
                    lib::dbus_message_iter_get_basic(&value, &flag);
                // Either property is enough, and a later false does not undo an earlier true.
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
    // address points into the reply's own memory, so it is copied before the reply is released.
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
    // A given rootBus replaces only the question for the address; whether assistive technology is
    // on is still asked of the session bus.
    if (AssistiveTechnologyOn(sessionBus))
        address = rootBus.empty() ? AskAddress(sessionBus) : rootBus;
    Drop(sessionBus);
    return address.empty() ? nullptr : Open(address.c_str());
}

// Body of the detached connection thread. It takes its strings by value, because the caller may be
// gone before it ends, and it owns the write end of the pipe. It never touches the A11y: its one
// result is the pointer sent through the pipe.
void Join(std::string session, std::string rootBus, int done)
{
    DBusConnection *bus = nullptr;
    if (LoadDbus())
        bus = JoinIfOn(session, rootBus);
    // A null bus is written too, so that the waiting side wakes and stops polling the pipe. The
    // pointer means something to the reader because both ends are in one process. Ownership goes
    // with the bytes: when write reports less than the whole pointer, the connection is still this
    // thread's to drop.
    if (write(done, &bus, sizeof bus) != ssize_t(sizeof bus) && bus) {
        Drop(bus);
        bus = nullptr;
    }
    // Closing lets the reader see the end of the pipe when nothing was written.
    close(done);
}

} // namespace

// All state of the box on the bus, made by A11yStart and deleted by A11yStop. Either joining is a
// descriptor and bus is null, or joining is -1 and bus is the connection or null. libdbus holds
// this object's address as callback data, so it must not move while a bus is joined.
struct A11y {
    A11yView view;
    A11yNow now;   // what readers have been told
    A11yNow shown; // what the box is doing
    // Asked for the window's position when a reader wants geometry; may be null.
    A11yWhere where;
    void *context;
    int joining; // the connection thread's pipe, until it has written
    // Owned here; null before joining, after a failed join and after StopBus.
    DBusConnection *bus;
    std::string socketName, socketPath; // where the registry embedded the box
    int clicked;                        // the button pressed through the bus, or -1
};

namespace {

// ---- Answering readers ----------------------------------------------------

void AppendString(DBusMessageIter *iter, const std::string &value)
{
    // libdbus wants the address of a pointer to the characters, hence the local. The text must be
    // UTF-8 and ends at the first zero byte.
    const char *chars = value.c_str();
    lib::dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &chars);
}

void AppendInt(DBusMessageIter *iter, int value)
{
    const dbus_int32_t v = value;
    lib::dbus_message_iter_append_basic(iter, DBUS_TYPE_INT32, &v);
}

void AppendUnsigned(DBusMessageIter *iter, std::uint32_t value)
{
    const dbus_uint32_t v = value;
    lib::dbus_message_iter_append_basic(iter, DBUS_TYPE_UINT32, &v);
}

void AppendBool(DBusMessageIter *iter, bool value)
{
    // Widened first: libdbus reads four bytes through the pointer, more than a bool has.
    const dbus_bool_t v = value;
    lib::dbus_message_iter_append_basic(iter, DBUS_TYPE_BOOLEAN, &v);
}

// An object reference, (so).
void AppendReference(DBusMessageIter *iter, const std::string &name, const std::string &path)
{
    DBusMessageIter pair;
    lib::dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &pair);
    AppendString(&pair, name);
    const char *chars = path.c_str();
    lib::dbus_message_iter_append_basic(&pair, DBUS_TYPE_OBJECT_PATH, &chars);
    lib::dbus_message_iter_close_container(iter, &pair);
}

// Needs a joined bus, whose unique name goes into the reference. An object path may not be empty,
// so NodeNone is written as an empty name with the null path.
void AppendNode(A11y &a11y, DBusMessageIter *iter, int node)
{
    if (node == NodeNone)
        AppendReference(iter, "", nullPath);
    else
        AppendReference(iter, lib::dbus_bus_get_unique_name(a11y.bus), A11yPath(node));
}

// The application's parent lies outside the box: it is the socket the registry named in its answer
// to Embed. Until OnEmbedded has stored that, the parent is the null reference.
void AppendParent(A11y &a11y, DBusMessageIter *iter, int node)
{
    if (node == NodeApplication) {
        if (a11y.socketName.empty())
            AppendReference(iter, "", nullPath);
        else
            AppendReference(iter, a11y.socketName, a11y.socketPath);
        return;
    }
    AppendNode(a11y, iter, A11yParent(node));
}

// A rectangle as (iiii), or its corner or size as (ii).
void AppendInts(DBusMessageIter *iter, const int *values, int count)
{
    DBusMessageIter group;
    lib::dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &group);
    for (int i = 0; i < count; ++i)
        AppendInt(&group, values[i]);
    lib::dbus_message_iter_close_container(iter, &group);
}

// The shown state with the position asked for afresh. It works on a copy, so a11y.shown keeps the
// position last given to A11yUpdate; without a where, that one is used.
A11yNow Now(A11y &a11y)
{
    A11yNow now = a11y.shown;
    if (a11y.where)
        a11y.where(a11y.context, now.x, now.y);
    return now;
}

// Counts the elements of view.text, the same units GetCharacterAtOffset indexes by, so valid
// offsets run from 0 to this count minus one.
int CharacterCount(const A11y &a11y)
{
    return int(a11y.view.text.size());
}

// The value of one property, as a variant; false for none of that name.
bool AppendProperty(A11y &a11y, DBusMessageIter *iter, int node, const char *interface, const char *name)
{
    DBusMessageIter variant;
    const bool accessible = std::strcmp(interface, accessibleInterface) == 0;
    // The variant is opened only inside a branch that has matched. A false return therefore means
    // nothing was written to iter, and the one close at the end pairs with whichever open ran.
    const auto open = [&](const char *signature) {
        lib::dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, signature, &variant);
    };
    if (accessible && (std::strcmp(name, "Name") == 0 || std::strcmp(name, "Description") == 0 ||
                       std::strcmp(name, "Locale") == 0 || std::strcmp(name, "AccessibleId") == 0)) {
        open("s");
        // The condition above leaves four names, so the first letter decides: N for Name, D for
        // Description, and L or A for the two that are answered with an empty string.
        if (name[0] == 'N')
            AppendString(&variant, A11yName(a11y.view, node));
        else if (name[0] == 'D')
            AppendString(&variant, A11yDescription(a11y.view, node));
        else
            AppendString(&variant, "");
    } else if (accessible && std::strcmp(name, "Parent") == 0) {
        open("(so)");
        AppendParent(a11y, &variant, node);
    } else if (accessible && std::strcmp(name, "ChildCount") == 0) {
        open("i");
        AppendInt(&variant, A11yChildCount(a11y.view, node));
    } else if (std::strcmp(interface, applicationInterface) == 0 && node == NodeApplication &&
               (std::strcmp(name, "ToolkitName") == 0 || std::strcmp(name, "Version") == 0 ||
                std::strcmp(name, "AtspiVersion") == 0)) {
        open("s");
        AppendString(&variant, name[0] == 'T' ? a11y.view.tool : name[0] == 'A' ? "2.1" : "1.0");
    } else if (std::strcmp(interface, applicationInterface) == 0 && node == NodeApplication &&
               std::strcmp(name, "Id") == 0) {
        open("i");
        AppendInt(&variant, 0);
    } else if (std::strcmp(interface, textInterface) == 0 && node == NodeLabel &&
               (std::strcmp(name, "CharacterCount") == 0 || std::strcmp(name, "CaretOffset") == 0)) {
        open("i");
        // Both names start with C, so the second letter decides: "Ch" is CharacterCount, "Ca" is
        // CaretOffset, which stays 0 because the box has no caret.
        AppendInt(&variant, name[0] == 'C' && name[1] == 'h' ? CharacterCount(a11y) : 0);
    } else if (std::strcmp(interface, actionInterface) == 0 && node >= NodeFirstButton &&
               std::strcmp(name, "NActions") == 0) {
        open("i");
        AppendInt(&variant, 1);
    } else {
        return false;
    }
    lib::dbus_message_iter_close_container(iter, &variant);
    return true;
}

// GetAll tries each of these against the interface asked for. A property added to AppendProperty
// must be added here as well, or Get would answer it while GetAll left it out.
const char *const propertyNames[] = {"Name",    "Description", "Parent",         "ChildCount", "Locale",
                                     "AccessibleId", "ToolkitName", "Version", "AtspiVersion", "Id",
                                     "CharacterCount", "CaretOffset", "NActions"};

// Answers Get, GetAll and Set for a node. The interface asked about is an argument of the call,
// not the interface the call was sent to. Null, for another member or for arguments of the wrong
// types, becomes an unknown-method error in OnMessage.
DBusMessage *Properties(A11y &a11y, DBusMessage *call, int node, const char *member)
{
    DBusError error;
    lib::dbus_error_init(&error);
    const char *interface = nullptr;
    const char *name = nullptr;
    DBusMessage *reply = nullptr;
    DBusMessageIter out;
    if (std::strcmp(member, "Get") == 0 &&
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                   DBUS_TYPE_INVALID)) {
        reply = lib::dbus_message_new_method_return(call);
        lib::dbus_message_iter_init_append(reply, &out);
        // A11yHas comes first, so an interface the node lacks is refused whatever the property's
        // name. The reply begun above is then dropped and an error takes its place.
        if (!A11yHas(node, interface) || !AppendProperty(a11y, &out, node, interface, name)) {
            lib::dbus_message_unref(reply);
            reply = lib::dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, name);
        }
    } else if (std::strcmp(member, "GetAll") == 0 &&
               lib::dbus_message_get_args(call, &error, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
        reply = lib::dbus_message_new_method_return(call);
        lib::dbus_message_iter_init_append(reply, &out);
        DBusMessageIter all;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &all);
        // For an interface the node does not have, the reply is an empty array rather than an
        // error.
        if (A11yHas(node, interface))
            for (const char *property : propertyNames) {
                // Each entry is tried on a copy, so that a name this
                // interface lacks leaves nothing behind.
                DBusMessage *probe = lib::dbus_message_new_method_return(call);
                DBusMessageIter probeIter;
                lib::dbus_message_iter_init_append(probe, &probeIter);
                // The answer has to be known before the entry is opened, since a dictionary entry
                // needs both its key and its value.
                const bool has = AppendProperty(a11y, &probeIter, node, interface, property);
                lib::dbus_message_unref(probe);
                if (!has)
                    continue;
                DBusMessageIter entry;
                lib::dbus_message_iter_open_container(&all, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
                AppendString(&entry, property);
                AppendProperty(a11y, &entry, node, interface, property);
                lib::dbus_message_iter_close_container(&all, &entry);
            }
        lib::dbus_message_iter_close_container(&out, &all);
    } else if (std::strcmp(member, "Set") == 0) {
        // The registry may number the application; the box keeps no number.
        reply = lib::dbus_message_new_method_return(call);
    }
    lib::dbus_error_free(&error);
    return reply;
}

// Writes the answer of one Accessible method into out. False means no branch matched, either by
// name or because the arguments did not parse; nothing has been written then, and Answer throws
// the reply away.
bool Accessible(A11y &a11y, DBusMessage *call, DBusError &error, DBusMessageIter &out, int node, const char *member)
{
    dbus_int32_t index = 0;
    if (std::strcmp(member, "GetChildAtIndex") == 0 &&
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID)) {
        AppendNode(a11y, &out, A11yChild(a11y.view, node, index));
    } else if (std::strcmp(member, "GetChildren") == 0) {
        DBusMessageIter children;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "(so)", &children);
        for (int i = 0; i < A11yChildCount(a11y.view, node); ++i)
            AppendNode(a11y, &children, A11yChild(a11y.view, node, i));
        lib::dbus_message_iter_close_container(&out, &children);
    } else if (std::strcmp(member, "GetIndexInParent") == 0) {
        AppendInt(&out, A11yIndexInParent(node));
    } else if (std::strcmp(member, "GetRelationSet") == 0) {
        // The box keeps no relations, and an empty array of the right signature says so without an
        // error.
        DBusMessageIter relations;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "(ua(so))", &relations);
        lib::dbus_message_iter_close_container(&out, &relations);
    } else if (std::strcmp(member, "GetRole") == 0) {
        AppendUnsigned(&out, A11yRole(node));
    } else if (std::strcmp(member, "GetRoleName") == 0 || std::strcmp(member, "GetLocalizedRoleName") == 0) {
        AppendString(&out, A11yRoleName(node));
    } else if (std::strcmp(member, "GetState") == 0) {
        // Taken from shown, the current state, not from now, which may lag behind until the next
        // Tell. The 64 bits go out as two 32-bit words, low word first: state number 35 is bit 3
        // of the second word, so alone it gives 0 and 8.
        const std::uint64_t states = A11yStates(a11y.shown, node);
        DBusMessageIter words;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "u", &words);
        AppendUnsigned(&words, std::uint32_t(states));
        AppendUnsigned(&words, std::uint32_t(states >> 32));
        lib::dbus_message_iter_close_container(&out, &words);
    } else if (std::strcmp(member, "GetAttributes") == 0) {
        DBusMessageIter attributes;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{ss}", &attributes);
        lib::dbus_message_iter_close_container(&out, &attributes);
    } else if (std::strcmp(member, "GetApplication") == 0) {
        AppendNode(a11y, &out, NodeApplication);
    } else if (std::strcmp(member, "GetInterfaces") == 0) {
        DBusMessageIter names;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "s", &names);
        for (const char *name : A11yInterfaces(node))
            AppendString(&names, name);
        lib::dbus_message_iter_close_container(&out, &names);
    } else {
        return false;
    }
    return true;
}

// Both methods get the same empty string. OnMessage has already checked that the node has this
// interface.
DBusMessage *Application(DBusMessage *call, const char *member)
{
    if (std::strcmp(member, "GetLocale") != 0 && std::strcmp(member, "GetApplicationBusAddress") != 0)
        return nullptr;
    // No bus of its own: readers talk to the box on the accessibility bus.
    DBusMessage *reply = lib::dbus_message_new_method_return(call);
    DBusMessageIter out;
    lib::dbus_message_iter_init_append(reply, &out);
    AppendString(&out, "");
    return reply;
}

// Geometry and layering of one node. The position is fetched once at the top, so the extents and
// the hit test of one call are worked out from the same place. As in Accessible, false leaves out
// untouched.
bool Component(A11y &a11y, DBusMessage *call, DBusError &error, DBusMessageIter &out, int node, const char *member)
{
    dbus_uint32_t coordinates = 0;
    dbus_int32_t x = 0, y = 0;
    const A11yNow now = Now(a11y);
    if ((std::strcmp(member, "GetExtents") == 0 || std::strcmp(member, "GetPosition") == 0) &&
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_UINT32, &coordinates, DBUS_TYPE_INVALID)) {
        const BoxRect r = A11yExtents(a11y.view, now, node, coordinates);
        const int values[4] = {r.x, r.y, r.width, r.height};
        // The letter at index 3 tells the two apart: GetExtents has E there and sends all four
        // values, GetPosition has P and sends only the first two, x and y.
        AppendInts(&out, values, member[3] == 'E' ? 4 : 2);
    } else if (std::strcmp(member, "GetSize") == 0) {
        // Only width and height are sent, so the corner that comes with this coordinate type is
        // not used.
        const BoxRect r = A11yExtents(a11y.view, now, node, 1);
        const int values[2] = {r.width, r.height};
        AppendInts(&out, values, 2);
    } else if ((std::strcmp(member, "Contains") == 0 || std::strcmp(member, "GetAccessibleAtPoint") == 0) &&
               lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_UINT32,
                                          &coordinates, DBUS_TYPE_INVALID)) {
        const BoxRect r = A11yExtents(a11y.view, now, node, coordinates);
        // C is Contains, which answers yes or no for this node; otherwise it is
        // GetAccessibleAtPoint, which answers with a node.
        if (member[0] == 'C')
            AppendBool(&out, RectHolds(r, x, y));
        else
            AppendNode(a11y, &out, A11yNodeAtPoint(a11y.view, now, node, x, y, coordinates));
    } else if (std::strcmp(member, "GetLayer") == 0) {
        AppendUnsigned(&out, node == NodeWindow ? 7 : 3); // a window, a widget
    } else if (std::strcmp(member, "GetMDIZOrder") == 0) {
        // The type must match the signature exactly, as libdbus reads two bytes through the
        // pointer.
        const dbus_int16_t order = 0;
        lib::dbus_message_iter_append_basic(&out, DBUS_TYPE_INT16, &order);
    } else if (std::strcmp(member, "GetAlpha") == 0) {
        const double alpha = 1.0;
        lib::dbus_message_iter_append_basic(&out, DBUS_TYPE_DOUBLE, &alpha);
    } else if (std::strcmp(member, "GrabFocus") == 0) {
        // The focus moves with the keyboard, as on the screen.
        AppendBool(&out, false);
    } else {
        return false;
    }
    return true;
}

// Each button has one action, "click", at index 0. A press is not carried out here: it is noted in
// a11y.clicked, and A11yDispatch hands it to its caller once the messages are dealt with.
bool Action(A11y &a11y, DBusMessage *call, DBusError &error, DBusMessageIter &out, int node, const char *member)
{
    dbus_int32_t index = 0;
    // Parsed before the member is known. GetActions takes no argument, so parsing fails for it and
    // sets error; its branch does not test indexed, and Answer frees the error.
    const bool indexed =
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID) == TRUE;
    if (indexed && (std::strcmp(member, "GetName") == 0 || std::strcmp(member, "GetLocalizedName") == 0)) {
        AppendString(&out, index == 0 ? "click" : "");
    } else if (indexed && (std::strcmp(member, "GetDescription") == 0 || std::strcmp(member, "GetKeyBinding") == 0)) {
        AppendString(&out, "");
    } else if (std::strcmp(member, "GetActions") == 0) {
        DBusMessageIter actions, action;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "(sss)", &actions);
        lib::dbus_message_iter_open_container(&actions, DBUS_TYPE_STRUCT, nullptr, &action);
        AppendString(&action, "click");
        AppendString(&action, "");
        AppendString(&action, "");
        lib::dbus_message_iter_close_container(&actions, &action);
        lib::dbus_message_iter_close_container(&out, &actions);
    } else if (indexed && std::strcmp(member, "DoAction") == 0) {
        // As a click: only on a button of a box that can be seen.
        const bool done = index == 0 && a11y.shown.mapped;
        // The first press is kept until A11yDispatch collects it; a second one in between does not
        // replace it. The number counts buttons from 0, so node NodeFirstButton + 2 gives 2.
        if (done && a11y.clicked < 0)
            a11y.clicked = node - NodeFirstButton;
        AppendBool(&out, done);
    } else {
        return false;
    }
    return true;
}

// Takes no node, because there is one text, view.text, for all calls. Offsets come from the reader
// and may be negative or past the end.
bool Text(A11y &a11y, DBusMessage *call, DBusError &error, DBusMessageIter &out, const char *member)
{
    dbus_int32_t start = 0, end = 0;
    dbus_uint32_t kind = 0;
    if (std::strcmp(member, "GetText") == 0 &&
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end, DBUS_TYPE_INVALID)) {
        AppendString(&out, A11yTextRange(a11y.view.text, start, end));
    } else if (std::strcmp(member, "GetCharacterAtOffset") == 0 &&
               lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &start, DBUS_TYPE_INVALID)) {
        // The bounds are tested before indexing; an offset outside the text is answered with 0.
        // With five characters, 4 is the last one read and 5 gives 0.
        const bool inside = start >= 0 && start < CharacterCount(a11y);
        AppendInt(&out, inside ? int(a11y.view.text[std::size_t(start)]) : 0);
    } else if ((std::strcmp(member, "GetStringAtOffset") == 0 || std::strcmp(member, "GetTextAtOffset") == 0) &&
               lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &start, DBUS_TYPE_UINT32, &kind,
                                          DBUS_TYPE_INVALID)) {
        // A word, a sentence or a line of the text, as a reader moves by them.
        const bool granular = std::strcmp(member, "GetStringAtOffset") == 0;
        // The two methods number their pieces differently. A granularity goes through
        // A11yPieceOfGranularity, while the older method's number is used as it is when below
        // PieceCount. Anything larger becomes PieceCount before the conversion to int, so a number
        // such as 4000000000 cannot turn negative.
        const int piece = granular ? A11yPieceOfGranularity(kind) : kind < PieceCount ? int(kind) : PieceCount;
        const A11ySpan span = A11yPieceAt(a11y.view.text, start, piece);
        // The reply is the piece followed by its start and end, so a reader can ask next from
        // either edge.
        AppendString(&out, A11yTextRange(a11y.view.text, span.start, span.end));
        AppendInt(&out, span.start);
        AppendInt(&out, span.end);
    } else if (std::strcmp(member, "GetNSelections") == 0) {
        AppendInt(&out, 0);
    } else {
        return false;
    }
    return true;
}

// The reply of Accessible, Component, Action or Text, each writing its
// answer in place; null for a method the interface does not have.
DBusMessage *Answer(A11y &a11y, DBusMessage *call, int node, const char *interface, const char *member)
{
    // The reply is made before the method is known, so that the handlers can write straight into
    // it; an unknown method costs only its release.
    DBusMessage *reply = lib::dbus_message_new_method_return(call);
    if (!reply)
        return nullptr;
    DBusMessageIter out;
    lib::dbus_message_iter_init_append(reply, &out);
    // Shared by the handlers. Each parses arguments at most once per call, so the error is never
    // passed to libdbus when already set, which libdbus does not allow.
    DBusError error;
    lib::dbus_error_init(&error);
    bool known = false;
    if (std::strcmp(interface, accessibleInterface) == 0)
        known = Accessible(a11y, call, error, out, node, member);
    else if (std::strcmp(interface, componentInterface) == 0)
        known = Component(a11y, call, error, out, node, member);
    else if (std::strcmp(interface, actionInterface) == 0)
        known = Action(a11y, call, error, out, node, member);
    else if (std::strcmp(interface, textInterface) == 0)
        known = Text(a11y, call, error, out, member);
    lib::dbus_error_free(&error);
    if (!known) {
        lib::dbus_message_unref(reply);
        return nullptr;
    }
    return reply;
}

// Runs inside DispatchAll for messages under the registered path. The path picks the node, the
// interface picks the function, and a null reply becomes an error, so a call to a known node that
// names its interface is always marked as handled.
DBusHandlerResult OnMessage(DBusConnection *, DBusMessage *call, void *data)
{
    A11y &a11y = *static_cast<A11y *>(data);
    if (lib::dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    // A path that names no node is left to libdbus, which sends its own error.
    const char *path = lib::dbus_message_get_path(call);
    const int node = path ? A11yNodeAt(a11y.view, path) : NodeNone;
    if (node == NodeNone)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char *interface = lib::dbus_message_get_interface(call);
    const char *member = lib::dbus_message_get_member(call);
    // D-Bus lets a method call leave out its interface; such a call is left to libdbus as well.
    if (!interface || !member)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    DBusMessage *reply = nullptr;
    // Tested before A11yHas, because the properties interface is handled for every node and checks
    // the interface named in its arguments itself.
    if (std::strcmp(interface, propertiesInterface) == 0)
        reply = Properties(a11y, call, node, member);
    else if (!A11yHas(node, interface))
        reply = nullptr;
    else if (std::strcmp(interface, applicationInterface) == 0)
        reply = Application(call, member);
    else
        reply = Answer(a11y, call, node, interface, member);
    if (!reply)
        reply = lib::dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, member);
    if (reply) {
        // The connection takes its own reference, so ours is released at once. What cannot be
        // written now stays queued, and A11yPollFds then asks for POLLOUT.
        lib::dbus_connection_send(a11y.bus, reply, nullptr);
        lib::dbus_message_unref(reply);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
}

// ---- Telling readers ------------------------------------------------------

void Emit(A11y &a11y, int node, const char *interface, const char *member, const char *detail, int detail1)
{
    DBusMessage *signal = lib::dbus_message_new_signal(A11yPath(node).c_str(), interface, member);
    if (!signal)
        return;
    DBusMessageIter out, variant, properties;
    lib::dbus_message_iter_init_append(signal, &out);
    AppendString(&out, detail);
    AppendInt(&out, detail1);
    AppendInt(&out, 0);
    lib::dbus_message_iter_open_container(&out, DBUS_TYPE_VARIANT, "i", &variant);
    AppendInt(&variant, 0);
    lib::dbus_message_iter_close_container(&out, &variant);
    lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &properties);
    lib::dbus_message_iter_close_container(&out, &properties);
    lib::dbus_connection_send(a11y.bus, signal, nullptr);
    lib::dbus_message_unref(signal);
}

// button counts from 0, as A11yNow's focus does. Losing the focus sends only the state change;
// gaining it sends the Focus event too.
void FocusEvents(A11y &a11y, int button, bool focused)
{
    const int node = NodeFirstButton + button;
    Emit(a11y, node, "org.a11y.atspi.Event.Object", "StateChanged", "focused", focused ? 1 : 0);
    if (focused)
        Emit(a11y, node, "org.a11y.atspi.Event.Focus", "Focus", "", 0);
}

// Tells what changed between what readers know and what the box does.
void Tell(A11y &a11y)
{
    const A11yNow was = a11y.now;
    const A11yNow is = a11y.shown;
    // Recorded before the early return, so hiding the box is remembered although no event is sent.
    // When it is mapped again, was.mapped is false and the whole announcement is made anew.
    a11y.now = is;
    if (!is.mapped)
        return;
    if (!was.mapped) {
        // The window is announced before its button, so the focus arrives in a window already said
        // to be active.
        Emit(a11y, NodeWindow, "org.a11y.atspi.Event.Object", "StateChanged", "showing", 1);
        Emit(a11y, NodeWindow, "org.a11y.atspi.Event.Window", "Activate", "", 0);
        Emit(a11y, NodeWindow, "org.a11y.atspi.Event.Object", "StateChanged", "active", 1);
        FocusEvents(a11y, is.focus, true);
    } else if (was.focus != is.focus) {
        // The old button loses the focus before the new one gains it: moving from 0 to 2 sends
        // focused 0 for button 0, then focused 1 for button 2. A change of position alone sends
        // nothing.
        FocusEvents(a11y, was.focus, false);
        FocusEvents(a11y, is.focus, true);
    }
}

// Called by libdbus during dispatch when the registry has answered Embed, or when the wait has
// failed. Stealing the reply makes it ours to release, as is the reference to the pending call
// kept since Joined.
void OnEmbedded(DBusPendingCall *pending, void *data)
{
    A11y &a11y = *static_cast<A11y *>(data);
    DBusMessage *reply = lib::dbus_pending_call_steal_reply(pending);
    lib::dbus_pending_call_unref(pending);
    if (!reply)
        return;
    DBusMessageIter in, pair;
    // An answer that is not a structure, such as an error, leaves the socket's name empty, and
    // AppendParent goes on giving the null reference.
    if (lib::dbus_message_iter_init(reply, &in) && lib::dbus_message_iter_get_arg_type(&in) == DBUS_TYPE_STRUCT) {
        lib::dbus_message_iter_recurse(&in, &pair);
        const char *name = nullptr;
        const char *path = nullptr;
        if (lib::dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_STRING)
            lib::dbus_message_iter_get_basic(&pair, &name);
        lib::dbus_message_iter_next(&pair);
        if (lib::dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_OBJECT_PATH)
            lib::dbus_message_iter_get_basic(&pair, &path);
        // Stored only as a pair, and copied because both pointers lead into the reply.
        if (name && path) {
            a11y.socketName = name;
            a11y.socketPath = path;
        }
    }
    lib::dbus_message_unref(reply);
}

// May be called again or without a bus. Setting bus to null is what makes A11yPollFds return 0 and
// A11yUpdate send nothing from then on.
void StopBus(A11y &a11y)
{
    if (!a11y.bus)
        return;
    Drop(a11y.bus);
    a11y.bus = nullptr;
}

// One dispatch handles one message, so this repeats until none remains. Messages already read from
// the socket do not make it readable again, so any left here would wait until something else
// arrived.
void DispatchAll(A11y &a11y)
{
    while (a11y.bus && lib::dbus_connection_dispatch(a11y.bus) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

// The bus has been joined: serve the objects and ask the registry to take
// the box in, without waiting for its answer.
void Joined(A11y &a11y, DBusConnection *bus)
{
    // Set first, because AppendNode reads the unique name from it and OnMessage replies through
    // it.
    a11y.bus = bus;
    static const DBusObjectPathVTable objects = {nullptr, OnMessage, nullptr, nullptr, nullptr, nullptr};
    // A fallback covers the path and all paths below it, so one handler serves every node. It is
    // registered before Embed is sent, so that the objects can be answered for as soon as the
    // registry knows of them.
    if (!lib::dbus_connection_register_fallback(bus, "/org/a11y/atspi/accessible", &objects, &a11y)) {
        StopBus(a11y);
        return;
    }
    DBusMessage *embed = lib::dbus_message_new_method_call(
        "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Socket", "Embed");
    if (embed) {
        DBusMessageIter out;
        lib::dbus_message_iter_init_append(embed, &out);
        // The application node is what the registry takes in; readers reach the others through its
        // children.
        AppendNode(a11y, &out, NodeApplication);
        DBusPendingCall *pending = nullptr;
        // The call can succeed and still give no pending call when the connection is already gone,
        // hence the second test. The reference to it is released in OnEmbedded.
        if (lib::dbus_connection_send_with_reply(bus, embed, &pending, DBUS_TIMEOUT_USE_DEFAULT) && pending)
            lib::dbus_pending_call_set_notify(pending, OnEmbedded, &a11y, nullptr);
        lib::dbus_message_unref(embed);
    }
    // Messages may have been read in while registering, and poll would not report those.
    DispatchAll(a11y);
    // now still says unmapped, so a box that was mapped while the bus was being joined is
    // announced in full here.
    Tell(a11y);
}

} // namespace

// Looks only at the environment and contacts nobody: true means that joining may be tried, not
// that a bus will answer.
bool A11yMayJoin()
{
    // Without a session bus there is nobody to say assistive technology is
    // on, and nothing is loaded.
    const char *session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!session || !*session)
        return false;
    // An address that would have libdbus start a bus (dbus-launch) is no
    // session bus that is there: the box starts nothing.
    return std::strstr(session, "autolaunch:") == nullptr;
}

// Returns at once while the connection thread does the slow part. Null means there will be no
// accessibility, and the other functions accept null. Otherwise the caller owns the result, polls
// it through A11yPollFds and A11yDispatch, and ends it with A11yStop.
A11y *A11yStart(const A11yView &view, const std::string &rootBus, A11yWhere where, void *context)
{
    if (!A11yMayJoin())
        return nullptr;
    const char *session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    int done[2];
    // Close-on-exec keeps programs the box starts from inheriting the ends; an inherited write end
    // would hide the end of the pipe from the reader.
    if (pipe2(done, O_CLOEXEC) != 0)
        return nullptr;
    try {
        // std::thread copies its arguments before the constructor returns, so the locals here may
        // go. From here the write end belongs to the thread.
        std::thread(Join, std::string(session), rootBus, done[1]).detach();
    } catch (const std::system_error &) {
        // No thread took over the write end, so both ends are closed here.
        close(done[0]);
        close(done[1]);
        return nullptr;
    }
    A11y *a11y = new A11y();
    a11y->view = view;
    // Unmapped at first, so that the first mapped state told is announced from the beginning.
    a11y->now = {0, false, 0, 0};
    a11y->shown = a11y->now;
    a11y->where = where;
    a11y->context = context;
    a11y->joining = done[0];
    a11y->bus = nullptr;
    a11y->clicked = -1;
    return a11y;
}

// Fills at most one entry of fds and returns how many: the pipe while joining, then the bus's
// socket, or none when there is no bus. Ask again before each poll, because the descriptor and its
// events change.
int A11yPollFds(A11y *a11y, pollfd *fds)
{
    if (!a11y)
        return 0;
    if (a11y->joining >= 0) {
        fds[0] = {a11y->joining, POLLIN, 0};
        return 1;
    }
    int fd = -1;
    if (!a11y->bus || !lib::dbus_connection_get_unix_fd(a11y->bus, &fd))
        return 0;
    // POLLOUT is asked for only while messages are queued; a socket is nearly always writable, so
    // asking without need would make poll return at once each time.
    const bool writing = lib::dbus_connection_has_messages_to_send(a11y->bus);
    fds[0] = {fd, short(POLLIN | (writing ? POLLOUT : 0)), 0};
    return 1;
}

// Takes the entry filled by A11yPollFds after poll has returned. Gives the number of a button
// pressed through the bus, counted from 0, or -1 for none.
int A11yDispatch(A11y *a11y, const pollfd *fds, int count)
{
    if (!a11y || count < 1 || fds[0].revents == 0)
        return -1;
    if (a11y->joining >= 0) {
        DBusConnection *bus = nullptr;
        // poll has reported the pipe, so this read does not wait. A closed pipe with nothing in it
        // reads 0 bytes, which counts as no bus.
        const bool received = read(a11y->joining, &bus, sizeof bus) == ssize_t(sizeof bus);
        close(a11y->joining);
        // From here A11yPollFds turns from the pipe to the bus.
        a11y->joining = -1;
        if (received && bus)
            Joined(*a11y, bus);
        return -1;
    }
    if (!a11y->bus)
        return -1;
    // A timeout of 0 reads and writes what it can without waiting. It only queues what came in;
    // DispatchAll then runs the handlers.
    lib::dbus_connection_read_write(a11y->bus, 0);
    DispatchAll(*a11y);
    // A bus that has gone leaves the box as it would be without one.
    if (!lib::dbus_connection_get_is_connected(a11y->bus))
        StopBus(*a11y);
    // Taken and cleared together, so one press is reported once. It is returned even if the bus
    // was lost in the same call.
    const int clicked = a11y->clicked;
    a11y->clicked = -1;
    return clicked;
}

// The state is stored even without a bus, so that Joined can tell readers the latest one. Calling
// it with nothing changed sends no events.
void A11yUpdate(A11y *a11y, const A11yNow &now)
{
    if (!a11y)
        return;
    a11y->shown = now;
    if (a11y->bus)
        Tell(*a11y);
}

// Replaces what later calls are answered from; it sends no event of its own.
void A11yRelaid(A11y *a11y, const A11yView &view)
{
    if (a11y)
        a11y->view = view;
}

void A11yStop(A11y *a11y)
{
    if (!a11y)
        return;
    // The bus goes before the object, since the handlers registered on it point here. The
    // connection thread may still be running, but it holds only its own strings and its end of the
    // pipe.
    StopBus(*a11y);
    if (a11y->joining >= 0)
        close(a11y->joining);
    delete a11y;
}
