// Readers' calls on the box's objects, and the events the box sends them.
#include "a11y_answers.h"

#include <cstdint>
#include <cstring>

namespace {

// The path of no object. It goes out with an empty bus name when a node is NodeNone, and as the
// application's parent while socketName is empty.
const char nullPath[] = "/org/a11y/atspi/null";
const char propertiesInterface[] = "org.freedesktop.DBus.Properties";
const char accessibleInterface[] = "org.a11y.atspi.Accessible";
const char applicationInterface[] = "org.a11y.atspi.Application";
const char componentInterface[] = "org.a11y.atspi.Component";
const char actionInterface[] = "org.a11y.atspi.Action";
const char textInterface[] = "org.a11y.atspi.Text";

// libdbus takes the address of a char pointer, not the characters, and copies them into the
// message, so value may be a temporary. What goes out ends at the first NUL and has to be valid
// UTF-8.
void AppendString(DBusMessageIter *iter, const std::string &value)
{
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

// A D-Bus boolean is read through a dbus_bool_t, which is as wide as an int. Passing the address
// of a C++ bool would make libdbus read past it.
void AppendBool(DBusMessageIter *iter, bool value)
{
    const dbus_bool_t v = value;
    lib::dbus_message_iter_append_basic(iter, DBUS_TYPE_BOOLEAN, &v);
}

// An object reference, (so).
void AppendReference(DBusMessageIter *iter, const std::string &name, const std::string &path)
{
    // A struct is opened with a null signature because its type follows from what is appended.
    // Until the pair is closed, only the pair may be written to, not iter.
    DBusMessageIter pair;
    lib::dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &pair);
    AppendString(&pair, name);
    const char *chars = path.c_str();
    lib::dbus_message_iter_append_basic(&pair, DBUS_TYPE_OBJECT_PATH, &chars);
    lib::dbus_message_iter_close_container(iter, &pair);
}

// The application's parent lies outside the box's own tree: it is the object named by socketName
// and socketPath, or the null reference while there is no such name. Every other node's parent
// comes from A11yParent and is on the box's own connection.
void AppendParent(A11y &a11y, DBusMessageIter *iter, int node)
{
    if (node == NodeApplication) {
        if (a11y.socketName.empty())
            AppendReference(iter, "", nullPath);
        else
            AppendReference(iter, a11y.socketName, a11y.socketPath);
        return;
    }
    A11yAppendObject(a11y, iter, A11yParent(node));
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

// A copy of the shown state with its position asked afresh, since the window may have moved since
// the last update. Without a callback the position in shown stands. The copy leaves shown itself
// unchanged.
A11yNow Now(A11y &a11y)
{
    A11yNow now = a11y.shown;
    if (a11y.where)
        a11y.where(a11y.context, now.x, now.y);
    return now;
}

// Counted in elements of view.text, the same unit in which GetCharacterAtOffset takes its offset,
// so the last valid offset is this count less one.
int CharacterCount(const A11y &a11y)
{
    return int(a11y.view.text.size());
}

// The properties of the box's objects, each once: Get and GetAll both read
// this table, so that a property is answered alike either way, and a name
// not in it is none.
enum Property {
    PropertyName,
    PropertyDescription,
    PropertyParent,
    PropertyChildCount,
    PropertyLocale,
    PropertyAccessibleId,
    PropertyToolkitName,
    PropertyVersion,
    PropertyAtspiVersion,
    PropertyId,
    PropertyCharacterCount,
    PropertyCaretOffset,
    PropertyNActions,
    // Not a property but the number of them, so it must stay last. A property added above it also
    // needs a table entry at the same position and a case in AppendValue.
    PropertyCount
};

// The signature is declared to libdbus when the variant is opened, so it has to agree with the
// type AppendValue writes for the same property.
struct PropertyEntry {
    Property property;
    const char *interface;
    const char *name;
    const char *signature; // of the value
};

constexpr PropertyEntry properties[] = {
    {PropertyName, accessibleInterface, "Name", "s"},
    {PropertyDescription, accessibleInterface, "Description", "s"},
    {PropertyParent, accessibleInterface, "Parent", "(so)"},
    {PropertyChildCount, accessibleInterface, "ChildCount", "i"},
    {PropertyLocale, accessibleInterface, "Locale", "s"},
    {PropertyAccessibleId, accessibleInterface, "AccessibleId", "s"},
    {PropertyToolkitName, applicationInterface, "ToolkitName", "s"},
    {PropertyVersion, applicationInterface, "Version", "s"},
    {PropertyAtspiVersion, applicationInterface, "AtspiVersion", "s"},
    {PropertyId, applicationInterface, "Id", "i"},
    {PropertyCharacterCount, textInterface, "CharacterCount", "i"},
    {PropertyCaretOffset, textInterface, "CaretOffset", "i"},
    {PropertyNActions, actionInterface, "NActions", "i"},
};

// Every property in the table once, in the order of the enum.
constexpr bool EachPropertyOnce()
{
    // The size is checked first so that the loop never indexes past the end of a table that is too
    // short.
    if (sizeof properties / sizeof properties[0] != PropertyCount)
        return false;
    for (int i = 0; i < PropertyCount; ++i)
        if (properties[i].property != i)
            return false;
    return true;
}
static_assert(EachPropertyOnce(), "one entry for each property, in the order of Property");

// The entry of interface's property of that name, or null for none.
const PropertyEntry *FindProperty(const char *interface, const char *name)
{
    // Interface and name must both match: "Name" asked of the Text interface finds nothing,
    // although Accessible has a property so called.
    for (const PropertyEntry &entry : properties)
        if (std::strcmp(entry.interface, interface) == 0 && std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

// A property's value for node, as a variant.
void AppendValue(A11y &a11y, DBusMessageIter *iter, int node, const PropertyEntry &entry)
{
    // Each case must append exactly one value of entry.signature. Parent, for example, is declared
    // "(so)" and AppendParent writes one reference struct.
    DBusMessageIter variant;
    lib::dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, entry.signature, &variant);
    switch (entry.property) {
    case PropertyName:
        AppendString(&variant, A11yName(a11y.view, node));
        break;
    case PropertyDescription:
        AppendString(&variant, A11yDescription(a11y.view, node));
        break;
    case PropertyParent:
        AppendParent(a11y, &variant, node);
        break;
    case PropertyChildCount:
        AppendInt(&variant, A11yChildCount(a11y.view, node));
        break;
    case PropertyLocale:
    case PropertyAccessibleId:
        AppendString(&variant, "");
        break;
    case PropertyToolkitName:
        AppendString(&variant, a11y.view.tool);
        break;
    case PropertyVersion:
        AppendString(&variant, "1.0");
        break;
    case PropertyAtspiVersion:
        AppendString(&variant, "2.1");
        break;
    case PropertyCharacterCount:
        AppendInt(&variant, CharacterCount(a11y));
        break;
    // Both read as 0 at all times. Set is accepted but stores nothing, so an Id that was set still
    // reads 0.
    case PropertyId:
    case PropertyCaretOffset:
        AppendInt(&variant, 0);
        break;
    // One action, in step with the single "click" that GetActions lists and the index 0 that
    // DoAction accepts.
    case PropertyNActions:
        AppendInt(&variant, 1);
        break;
    // No table entry carries this value; the case is there so that the switch names every
    // enumerator.
    case PropertyCount:
        break;
    }
    lib::dbus_message_iter_close_container(iter, &variant);
}

// Builds its whole reply itself, unlike the handlers Answer calls. A null return, for another
// member or for arguments of the wrong types, becomes an unknown method error in A11yAnswerCall.
// The interface and name read from the call point into it, so they last only as long as the call
// does.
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
        // The interface comes from the call's arguments here, so A11yAnswerCall has not checked it
        // against the node. A property of an interface that this node lacks is refused like a name
        // that does not exist.
        const PropertyEntry *entry = A11yHas(node, interface) ? FindProperty(interface, name) : nullptr;
        if (entry) {
            reply = lib::dbus_message_new_method_return(call);
            lib::dbus_message_iter_init_append(reply, &out);
            AppendValue(a11y, &out, node, *entry);
        } else {
            reply = lib::dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, name);
        }
    } else if (std::strcmp(member, "GetAll") == 0 &&
               lib::dbus_message_get_args(call, &error, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
        reply = lib::dbus_message_new_method_return(call);
        lib::dbus_message_iter_init_append(reply, &out);
        DBusMessageIter all;
        // The array is opened and closed whether or not the node has the interface. GetAll on a
        // foreign interface therefore answers with an empty dictionary, where Get answers with an
        // error.
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &all);
        if (A11yHas(node, interface))
            for (const PropertyEntry &entry : properties) {
                if (std::strcmp(entry.interface, interface) != 0)
                    continue;
                DBusMessageIter pair;
                lib::dbus_message_iter_open_container(&all, DBUS_TYPE_DICT_ENTRY, nullptr, &pair);
                AppendString(&pair, entry.name);
                AppendValue(a11y, &pair, node, entry);
                lib::dbus_message_iter_close_container(&all, &pair);
            }
        lib::dbus_message_iter_close_container(&out, &all);
    } else if (std::strcmp(member, "Set") == 0) {
        // The registry may number the application; the box keeps no number.
        reply = lib::dbus_message_new_method_return(call);
    }
    lib::dbus_error_free(&error);
    return reply;
}

// Writes the answer into out and returns true, or returns false with nothing written when the
// member is unknown or its arguments do not parse. Component, Action and Text keep the same
// contract, and Answer relies on it to throw the reply away.
bool Accessible(A11y &a11y, DBusMessage *call, DBusError &error, DBusMessageIter &out, int node, const char *member)
{
    dbus_int32_t index = 0;
    if (std::strcmp(member, "GetChildAtIndex") == 0 &&
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID)) {
        // If A11yChild gives NodeNone, the reader gets the null reference, not an error.
        A11yAppendObject(a11y, &out, A11yChild(a11y.view, node, index));
    } else if (std::strcmp(member, "GetChildren") == 0) {
        DBusMessageIter children;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "(so)", &children);
        for (int i = 0; i < A11yChildCount(a11y.view, node); ++i)
            A11yAppendObject(a11y, &children, A11yChild(a11y.view, node, i));
        lib::dbus_message_iter_close_container(&out, &children);
    } else if (std::strcmp(member, "GetIndexInParent") == 0) {
        AppendInt(&out, A11yIndexInParent(node));
    } else if (std::strcmp(member, "GetRelationSet") == 0) {
        DBusMessageIter relations;
        // Even an empty array needs its element signature, as a reader checks the reply's type
        // before its contents.
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "(ua(so))", &relations);
        lib::dbus_message_iter_close_container(&out, &relations);
    } else if (std::strcmp(member, "GetRole") == 0) {
        AppendUnsigned(&out, A11yRole(node));
    } else if (std::strcmp(member, "GetRoleName") == 0 || std::strcmp(member, "GetLocalizedRoleName") == 0) {
        AppendString(&out, A11yRoleName(node));
    } else if (std::strcmp(member, "GetState") == 0) {
        // Taken from shown, the latest state the box gave, not from now, which is the state last
        // told in events.
        const std::uint64_t states = A11yStates(a11y.shown, node);
        DBusMessageIter words;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "u", &words);
        // The 64 states travel as two 32-bit words, the low one first: state 5 is bit 5 of the
        // first word, and state 33 is bit 1 of the second.
        AppendUnsigned(&words, std::uint32_t(states));
        AppendUnsigned(&words, std::uint32_t(states >> 32));
        lib::dbus_message_iter_close_container(&out, &words);
    } else if (std::strcmp(member, "GetAttributes") == 0) {
        DBusMessageIter attributes;
        lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{ss}", &attributes);
        lib::dbus_message_iter_close_container(&out, &attributes);
    } else if (std::strcmp(member, "GetApplication") == 0) {
        A11yAppendObject(a11y, &out, NodeApplication);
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

// Answers both members it knows with an empty string. Null for others lets A11yAnswerCall send the
// unknown method error.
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

// Geometry of one node, in the coordinate type the reader passes. The window's position is asked
// once at the top, before the member is looked at, so one answer is worked out from one position
// throughout.
bool Component(A11y &a11y, DBusMessage *call, DBusError &error, DBusMessageIter &out, int node, const char *member)
{
    dbus_uint32_t coordinates = 0;
    dbus_int32_t x = 0, y = 0;
    const A11yNow now = Now(a11y);
    if ((std::strcmp(member, "GetExtents") == 0 || std::strcmp(member, "GetPosition") == 0) &&
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_UINT32, &coordinates, DBUS_TYPE_INVALID)) {
        const BoxRect r = A11yExtents(a11y.view, now, node, coordinates);
        const int values[4] = {r.x, r.y, r.width, r.height};
        // The letter after "Get" tells the two members apart: 'E' of GetExtents sends x, y, width
        // and height, while 'P' of GetPosition sends only the first two.
        AppendInts(&out, values, member[3] == 'E' ? 4 : 2);
    } else if (std::strcmp(member, "GetSize") == 0) {
        // GetSize carries no coordinate type, so a fixed one is passed; only the width and height
        // of the result are used.
        const BoxRect r = A11yExtents(a11y.view, now, node, 1);
        const int values[2] = {r.width, r.height};
        AppendInts(&out, values, 2);
    } else if ((std::strcmp(member, "Contains") == 0 || std::strcmp(member, "GetAccessibleAtPoint") == 0) &&
               lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_UINT32,
                                          &coordinates, DBUS_TYPE_INVALID)) {
        const BoxRect r = A11yExtents(a11y.view, now, node, coordinates);
        // Only two names reach this branch, so the first letter is enough: 'C' is Contains, 'G' is
        // GetAccessibleAtPoint.
        if (member[0] == 'C')
            AppendBool(&out, RectHolds(r, x, y));
        else
            A11yAppendObject(a11y, &out, A11yNodeAtPoint(a11y.view, now, node, x, y, coordinates));
    } else if (std::strcmp(member, "GetLayer") == 0) {
        AppendUnsigned(&out, node == NodeWindow ? 7 : 3); // a window, a widget
    } else if (std::strcmp(member, "GetMDIZOrder") == 0) {
        // The answer is a 16-bit integer on the bus, so AppendInt, which writes 32 bits, would
        // give the reply the wrong type.
        const dbus_int16_t order = 0;
        lib::dbus_message_iter_append_basic(&out, DBUS_TYPE_INT16, &order);
    } else if (std::strcmp(member, "GetAlpha") == 0) {
        const double alpha = 1.0;
        lib::dbus_message_iter_append_basic(&out, DBUS_TYPE_DOUBLE, &alpha);
    } else if (std::strcmp(member, "GrabFocus") == 0) {
        // The focus moves with the keyboard, as on the screen.
        AppendBool(&out, false);
    } else {
        // Also reached by a known member whose arguments did not parse, which the reader then sees
        // as an unknown method.
        return false;
    }
    return true;
}

// Serves the one action, "click" at index 0. The node is not checked here: A11yAnswerCall has
// already asked A11yHas whether it has this interface, and DoAction's subtraction needs it to be a
// button.
bool Action(A11y &a11y, DBusMessage *call, DBusError &error, DBusMessageIter &out, int node, const char *member)
{
    dbus_int32_t index = 0;
    // Tried for every member, including GetActions, which has no index. A failure there only fills
    // error, which Answer frees.
    const bool indexed =
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID) == TRUE;
    if (indexed && (std::strcmp(member, "GetName") == 0 || std::strcmp(member, "GetLocalizedName") == 0)) {
        // An index other than 0 gets an empty name instead of an error.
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
        // The press is only recorded here, as a button index: the node NodeFirstButton + 1 gives
        // 1. A negative value means none is waiting, so a second press before the first is taken
        // does not replace it, though it too is answered with true.
        if (done && a11y.clicked < 0)
            a11y.clicked = node - NodeFirstButton;
        AppendBool(&out, done);
    } else {
        return false;
    }
    return true;
}

// Takes no node, since there is one text in the box, view.text. Offsets come from the reader as
// signed numbers and may be out of range.
bool Text(A11y &a11y, DBusMessage *call, DBusError &error, DBusMessageIter &out, const char *member)
{
    dbus_int32_t start = 0, end = 0;
    dbus_uint32_t kind = 0;
    if (std::strcmp(member, "GetText") == 0 &&
        lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end, DBUS_TYPE_INVALID)) {
        AppendString(&out, A11yTextRange(a11y.view.text, start, end));
    } else if (std::strcmp(member, "GetCharacterAtOffset") == 0 &&
               lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &start, DBUS_TYPE_INVALID)) {
        // With a text of 5 characters, offsets 0 to 4 give a character, while -1 and 5 give 0. The
        // test must come before the cast, which would turn a negative offset into a huge index.
        const bool inside = start >= 0 && start < CharacterCount(a11y);
        AppendInt(&out, inside ? int(a11y.view.text[std::size_t(start)]) : 0);
    } else if ((std::strcmp(member, "GetStringAtOffset") == 0 || std::strcmp(member, "GetTextAtOffset") == 0) &&
               lib::dbus_message_get_args(call, &error, DBUS_TYPE_INT32, &start, DBUS_TYPE_UINT32, &kind,
                                          DBUS_TYPE_INVALID)) {
        // A word, a sentence or a line of the text, as a reader moves by them.
        const bool granular = std::strcmp(member, "GetStringAtOffset") == 0;
        // The two members number their pieces differently. GetStringAtOffset's number is
        // translated, while GetTextAtOffset's is used as it is, with anything too large brought
        // down to PieceCount so that it fits an int.
        const int piece = granular ? A11yPieceOfGranularity(kind) : kind < PieceCount ? int(kind) : PieceCount;
        const A11ySpan span = A11yPieceAt(a11y.view.text, start, piece);
        // The text goes first, then the offsets where it starts and ends; readers take the three
        // values by position.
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
    // The reply is made before the member is known, so that the handlers can write straight into
    // it.
    DBusMessage *reply = lib::dbus_message_new_method_return(call);
    if (!reply)
        return nullptr;
    DBusMessageIter out;
    lib::dbus_message_iter_init_append(reply, &out);
    DBusError error;
    // libdbus requires an initialised error before it is passed on. Its text is not sent to the
    // reader; it is only freed below, whichever handler ran.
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
    // An unsent reply still belongs to this function, so it is released here before null is
    // returned.
    if (!known) {
        lib::dbus_message_unref(reply);
        return nullptr;
    }
    return reply;
}

// An event of node's, as AT-SPI's signals carry one: a detail, two numbers,
// a value and no properties.
void Emit(A11y &a11y, int node, const char *interface, const char *member, const char *detail, int detail1)
{
    // The path is a temporary that lasts to the end of this statement, which is enough because
    // libdbus copies it into the message.
    DBusMessage *signal = lib::dbus_message_new_signal(A11yPath(node).c_str(), interface, member);
    // Null means that memory ran out; the event is then dropped and the box carries on.
    if (!signal)
        return;
    DBusMessageIter out, variant, properties;
    lib::dbus_message_iter_init_append(signal, &out);
    // The order and types are fixed by the signal's signature, siiva{sv}. For a window coming up
    // the body is "showing", 1, 0, a variant holding 0 and an empty dictionary.
    AppendString(&out, detail);
    AppendInt(&out, detail1);
    AppendInt(&out, 0);
    lib::dbus_message_iter_open_container(&out, DBUS_TYPE_VARIANT, "i", &variant);
    AppendInt(&variant, 0);
    lib::dbus_message_iter_close_container(&out, &variant);
    lib::dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &properties);
    lib::dbus_message_iter_close_container(&out, &properties);
    // Sending only queues the message, and the queue holds its own reference, so the one held here
    // is released straight after.
    lib::dbus_connection_send(a11y.bus, signal, nullptr);
    lib::dbus_message_unref(signal);
}

// The window put on the screen or taken off it: what a reader knows of
// it, as the states it reads say.
void ShowingEvents(A11y &a11y, bool shown)
{
    Emit(a11y, NodeWindow, "org.a11y.atspi.Event.Object", "StateChanged", "showing", shown ? 1 : 0);
    Emit(a11y, NodeWindow, "org.a11y.atspi.Event.Object", "StateChanged", "visible", shown ? 1 : 0);
}

// button counts from 0 among the buttons and is turned into a node here. Losing the focus sends
// one event; gaining it sends a second, Focus, which has no counterpart for the loss.
void FocusEvents(A11y &a11y, int button, bool focused)
{
    const int node = NodeFirstButton + button;
    Emit(a11y, node, "org.a11y.atspi.Event.Object", "StateChanged", "focused", focused ? 1 : 0);
    if (focused)
        Emit(a11y, node, "org.a11y.atspi.Event.Focus", "Focus", "", 0);
}

} // namespace

// The reference pairs the connection's unique name with the node's path. The connection must be
// registered on the bus by then: until that is done libdbus has no unique name to give and returns
// null, from which no string can be made.
void A11yAppendObject(A11y &a11y, DBusMessageIter *iter, int node)
{
    if (node == NodeNone)
        AppendReference(iter, "", nullPath);
    else
        AppendReference(iter, lib::dbus_bus_get_unique_name(a11y.bus), A11yPath(node));
}

// The handler libdbus runs for an incoming message, with data pointing to the A11y. The path picks
// the node, the interface picks the function, and the member is matched inside it. Whatever comes
// back, a reply or null, is sent from here, so the functions below it only build messages.
DBusHandlerResult A11yAnswerCall(DBusConnection *, DBusMessage *call, void *data)
{
    A11y &a11y = *static_cast<A11y *>(data);
    if (lib::dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char *path = lib::dbus_message_get_path(call);
    const int node = path ? A11yNodeAt(a11y.view, path) : NodeNone;
    // A path that is not one of the box's objects is left for libdbus to go on with, not answered
    // here.
    if (node == NodeNone)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char *interface = lib::dbus_message_get_interface(call);
    const char *member = lib::dbus_message_get_member(call);
    // D-Bus lets a method call leave out its interface; such a call is not matched by member
    // alone.
    if (!interface || !member)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    DBusMessage *reply = nullptr;
    // Tested before A11yHas, so properties can be asked of every node; Properties then checks the
    // interface named in the arguments.
    if (std::strcmp(interface, propertiesInterface) == 0)
        reply = Properties(a11y, call, node, member);
    else if (!A11yHas(node, interface))
        reply = nullptr;
    else if (std::strcmp(interface, applicationInterface) == 0)
        reply = Application(call, member);
    else
        reply = Answer(a11y, call, node, interface, member);
    // Null stands for every kind of refusal from the functions above, so they all reach the reader
    // as an unknown method.
    if (!reply)
        reply = lib::dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, member);
    if (reply) {
        lib::dbus_connection_send(a11y.bus, reply, nullptr);
        lib::dbus_message_unref(reply);
    }
    // Said even if no reply could be made, since the path was the box's own and no other handler
    // should take the call.
    return DBUS_HANDLER_RESULT_HANDLED;
}

// Sends the difference between now, the state last told to readers, and shown, the latest one.
// Recording shown as told means a second call with no change between sends nothing. It needs a
// bus, which A11yUpdate checks before calling.
void A11yTell(A11y &a11y)
{
    const A11yNow was = a11y.now;
    const A11yNow is = a11y.shown;
    a11y.now = is;
    if (was.mapped != is.mapped)
        ShowingEvents(a11y, is.mapped);
    // A hidden window gets no focus events. Nothing is lost by that, because coming up again tells
    // the focus whether or not it moved.
    if (!is.mapped)
        return;
    // A window just shown is announced from the outside in: the window's activation first, then
    // the button with the focus.
    if (!was.mapped) {
        Emit(a11y, NodeWindow, "org.a11y.atspi.Event.Window", "Activate", "", 0);
        Emit(a11y, NodeWindow, "org.a11y.atspi.Event.Object", "StateChanged", "active", 1);
        FocusEvents(a11y, is.focus, true);
    } else if (was.focus != is.focus) {
        // The loss is told before the gain, so that two buttons are never reported focused at
        // once. From 0 to 1, button 0 sends focused 0, then button 1 sends focused 1 and Focus.
        FocusEvents(a11y, was.focus, false);
        FocusEvents(a11y, is.focus, true);
    }
}

// Accepts null, which A11yStart returns when there is nothing to do. The state is stored even
// while there is no bus, so a later A11yTell starts from the newest one; the states in between are
// not kept.
void A11yUpdate(A11y *a11y, const A11yNow &now)
{
    if (!a11y)
        return;
    a11y->shown = now;
    if (a11y->bus)
        A11yTell(*a11y);
}

// Replaces the whole view without sending an event. Later calls for extents, children or text are
// answered from the new one.
void A11yRelaid(A11y *a11y, const A11yView &view)
{
    if (a11y)
        a11y->view = view;
}
