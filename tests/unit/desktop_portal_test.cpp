/*
 * Checks how PortalValueOf gets a number out of a D-Bus reply, using messages built in memory so
 * that no bus or portal is needed. A uint32 is expected back through however many variants wrap
 * it, and -1 for another type, an empty reply or an error.
 */
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include "a11y_dbus.h"
#include "desktop_portal.h"

namespace {

// A reply as a portal would send it: the value wrapped in `wraps` variants.
DBusMessage *ReplyWith(int type, const void *value, int wraps)
{
    // The caller owns the returned message and must unref it.
    DBusMessage *reply = dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN);
    // Level 0 is the message body and each variant takes one more, so four iterators allow at most
    // three wraps.
    DBusMessageIter levels[4];
    dbus_message_iter_init_append(reply, &levels[0]);
    // A variant has to declare the type of its content, here a signature of one character.
    const char signature[2] = {char(type), '\0'};
    for (int i = 0; i < wraps; ++i) {
        // Each variant holds the next variant, the innermost the value.
        dbus_message_iter_open_container(&levels[i], DBUS_TYPE_VARIANT, i + 1 < wraps ? "v" : signature,
                                         &levels[i + 1]);
    }
    dbus_message_iter_append_basic(&levels[wraps], type, value);
    // Containers close from the inside out, since a parent can't be closed while its child is
    // open.
    for (int i = wraps - 1; i >= 0; --i)
        dbus_message_iter_close_container(&levels[i], &levels[i + 1]);
    return reply;
}

struct ReplyCase {
    const char *name;
    int type;
    // Also serves the int32 row, as both types are four bytes wide and are passed by address.
    dbus_uint32_t number;
    int wraps;
    long expected;
};

TEST(PortalReply, IsTheUint32InsideItsVariants)
{
    // Comes before any message is built; if the library can't be loaded, the test stops here.
    ASSERT_TRUE(LoadDbus());
    const ReplyCase cases[] = {
        {"Read's variant of a variant: dark", DBUS_TYPE_UINT32, 1, 2, 1},
        {"Read's variant of a variant: light", DBUS_TYPE_UINT32, 2, 2, 2},
        {"ReadOne's one variant", DBUS_TYPE_UINT32, 1, 1, 1},
        {"no preference", DBUS_TYPE_UINT32, 0, 2, 0},
        {"a bare uint32", DBUS_TYPE_UINT32, 1, 0, 1},
        {"a value past the three, as it is", DBUS_TYPE_UINT32, 7, 2, 7},
        {"an int32 is no scheme", DBUS_TYPE_INT32, 1, 2, -1},
        {"three variants deep", DBUS_TYPE_UINT32, 1, 3, 1},
    };
    for (const ReplyCase &c : cases) {
        DBusMessage *reply = ReplyWith(c.type, &c.number, c.wraps);
        EXPECT_EQ(PortalValueOf(reply), c.expected) << c.name;
        dbus_message_unref(reply);
    }
    // A string where the number should be, and nothing at all.
    const char *text = "prefer-dark";
    // libdbus takes a string by the address of its pointer, hence &text.
    DBusMessage *reply = ReplyWith(DBUS_TYPE_STRING, &text, 2);
    EXPECT_EQ(PortalValueOf(reply), -1) << "a string";
    dbus_message_unref(reply);
    DBusMessage *empty = dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN);
    EXPECT_EQ(PortalValueOf(empty), -1) << "an empty reply";
    dbus_message_unref(empty);
    DBusMessage *error = dbus_message_new(DBUS_MESSAGE_TYPE_ERROR);
    dbus_message_set_error_name(error, "org.freedesktop.portal.Error.NotFound");
    const char *why = "no such setting";
    dbus_message_append_args(error, DBUS_TYPE_STRING, &why, DBUS_TYPE_INVALID);
    EXPECT_EQ(PortalValueOf(error), -1) << "an error";
    dbus_message_unref(error);
}

} // namespace
