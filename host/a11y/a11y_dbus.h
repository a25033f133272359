/*
 * Names once, in a single list, the libdbus functions the box may call, and builds from that list
 * a pointer for each, so that no libdbus symbol has to be there when the program is linked or
 * started. LoadDbus comes first: the connection thread calls it, and goes on to open a bus only
 * when it returns true. The box's own thread touches these pointers only once it holds a
 * connection, which that thread hands over through a pipe after loading, so the pointers are set
 * before they are used there.
 */
#pragma once

// libdbus, which the box loads itself, and only when a session bus is there
// to ask whether assistive technology is on: the tools do not depend on it.
// Only declarations come from its header.

#include <dbus/dbus.h>

#include "loaded_library.h"

// The list is a macro that takes another macro, F, and applies it to each name, so one list can
// serve both to declare the pointers and to look them up without the two drifting apart. A new
// call needs its function added here first. Since one name not found makes LoadDbus fail as a
// whole, a function that only newer libraries have would cost readers the box entirely on older
// systems. Constants and types such as DBUS_TYPE_STRING need no entry, as the header alone
// supplies them. Every line but the last must end in its backslash.
#define DBUS_FUNCTIONS(F)                                                                                    \
    F(dbus_error_init)                                                                                       \
    F(dbus_error_free)                                                                                       \
    F(dbus_connection_open_private)                                                                          \
    F(dbus_connection_close)                                                                                 \
    F(dbus_connection_unref)                                                                                 \
    F(dbus_connection_set_exit_on_disconnect)                                                                \
    F(dbus_connection_send)                                                                                  \
    F(dbus_connection_send_with_reply)                                                                       \
    F(dbus_connection_send_with_reply_and_block)                                                             \
    F(dbus_connection_read_write)                                                                            \
    F(dbus_connection_dispatch)                                                                              \
    F(dbus_connection_get_unix_fd)                                                                           \
    F(dbus_connection_get_is_connected)                                                                      \
    F(dbus_connection_has_messages_to_send)                                                                  \
    F(dbus_connection_get_outgoing_size)                                                                     \
    F(dbus_connection_set_max_received_size)                                                                 \
    F(dbus_connection_set_max_message_size)                                                                  \
    F(dbus_connection_register_fallback)                                                                     \
    F(dbus_bus_register)                                                                                     \
    F(dbus_bus_get_unique_name)                                                                              \
    F(dbus_pending_call_set_notify)                                                                          \
    F(dbus_pending_call_steal_reply)                                                                         \
    F(dbus_pending_call_unref)                                                                               \
    F(dbus_pending_call_cancel)                                                                              \
    F(dbus_message_new_method_call)                                                                          \
    F(dbus_message_new_method_return)                                                                        \
    F(dbus_message_new_error)                                                                                \
    F(dbus_message_new_signal)                                                                               \
    F(dbus_message_unref)                                                                                    \
    F(dbus_message_get_type)                                                                                 \
    F(dbus_message_get_path)                                                                                 \
    F(dbus_message_get_interface)                                                                            \
    F(dbus_message_get_member)                                                                               \
    F(dbus_message_get_args)                                                                                 \
    F(dbus_message_append_args)                                                                              \
    F(dbus_message_iter_init)                                                                                \
    F(dbus_message_iter_init_append)                                                                         \
    F(dbus_message_iter_open_container)                                                                      \
    F(dbus_message_iter_close_container)                                                                     \
    F(dbus_message_iter_append_basic)                                                                        \
    F(dbus_message_iter_get_arg_type)                                                                        \
    F(dbus_message_iter_recurse)                                                                             \
    F(dbus_message_iter_next)                                                                                \
    F(dbus_message_iter_get_basic)

// Each function the box calls, as found in the library; null until loaded.
namespace lib {
// The pointers bear the very names of the functions the header declares, and the namespace keeps
// the two apart. A call must therefore be written lib::dbus_message_unref(reply): without lib:: it
// still compiles, against the header's declaration, but then needs libdbus at link time, which is
// the dependency this avoids. A call through one of them before LoadDbus has succeeded would go
// through a null pointer.
DBUS_FUNCTIONS(LOADED_DECLARE)
} // namespace lib

// Loads libdbus, on the first call only; whether it and every function of
// the list were found. It stays for the life of the process.
bool LoadDbus();
