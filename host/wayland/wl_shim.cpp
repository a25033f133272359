/*
 * Stands in for the libwayland-client functions that the generated inline requests call by name,
 * and passes each on to the loaded library. A variadic call cannot be forwarded as it is, so its
 * arguments are first read into an array by the signature of the message. That signature comes
 * from a table of proxies and their interfaces, which grows as requests make proxies and shrinks
 * as they are destroyed. The library must be loaded before any of these is called.
 */
#include "wl_shim.h"

#include <cstdarg>

#include "wl_libraries.h"
#include "wl_signature.h"

namespace {

// The proxies the box has made, each with its interface: a few dozen at most
// (the globals it binds, its surface's objects, the buffers of two sizes).
const int MaxProxies = 128;

struct KnownProxy {
    const wl_proxy *proxy;
    const wl_interface *interface;
};

// Zeroed at start; a null proxy marks a free slot.
KnownProxy known[MaxProxies];

void Note(const wl_proxy *proxy, const wl_interface *interface)
{
    for (KnownProxy &slot : known) {
        if (slot.proxy == nullptr || slot.proxy == proxy) {
            slot = {proxy, interface};
            return;
        }
    }
}

// Must run when a proxy is destroyed: a later proxy may get the same address, and would be read by
// the old interface.
void Forget(const wl_proxy *proxy)
{
    for (KnownProxy &slot : known)
        if (slot.proxy == proxy)
            slot = {nullptr, nullptr};
}

const wl_interface *InterfaceOf(const wl_proxy *proxy)
{
    for (const KnownProxy &slot : known)
        if (slot.proxy == proxy)
            return slot.interface;
    return nullptr;
}

} // namespace

// The display comes from connecting, not from a request, so it must be noted before its first one;
// until then its requests are not sent and return null.
void NoteDisplayInterface(wl_display *display, const wl_interface *interface)
{
    Note(reinterpret_cast<wl_proxy *>(display), interface);
}

void NoteProxyInterface(wl_proxy *proxy, const wl_interface *interface)
{
    Note(proxy, interface);
}

extern "C" {

wl_proxy *wl_proxy_marshal_flags(wl_proxy *proxy, uint32_t opcode, const wl_interface *interface,
                                 uint32_t version, uint32_t flags, ...)
{
    const wl_interface *own = InterfaceOf(proxy);
    wl_argument arguments[MaxMessageArguments] = {};
    bool read = false;
    // The opcode indexes the interface's methods, so it is checked against their count before the
    // signature is read. For wl_surface's attach, "?oii", three arguments are taken: an object and
    // two integers.
    if (own != nullptr && opcode < unsigned(own->method_count)) {
        va_list list;
        va_start(list, flags);
        read = ReadMessageArguments(own->methods[opcode].signature, list, arguments);
        va_end(list);
    }
    if (!read) {
        // Not a request of this proxy: nothing is sent, but a destructor
        // still frees it.
        if (flags & WL_MARSHAL_FLAG_DESTROY) {
            Forget(proxy);
            lib::wl_proxy_destroy(proxy);
        }
        return nullptr;
    }
    // Forgotten before the call, which frees the proxy, so that only its address is used here
    // while it is still valid.
    if (flags & WL_MARSHAL_FLAG_DESTROY)
        Forget(proxy);
    wl_proxy *made = lib::wl_proxy_marshal_array_flags(proxy, opcode, interface, version, flags, arguments);
    // Only a request that creates an object gives an interface; the new proxy is noted so that its
    // own requests can be read.
    if (made != nullptr && interface != nullptr)
        Note(made, interface);
    return made;
}

int wl_proxy_add_listener(wl_proxy *proxy, void (**implementation)(void), void *data)
{
    return lib::wl_proxy_add_listener(proxy, implementation, data);
}

void wl_proxy_destroy(wl_proxy *proxy)
{
    Forget(proxy);
    lib::wl_proxy_destroy(proxy);
}

uint32_t wl_proxy_get_version(wl_proxy *proxy)
{
    return lib::wl_proxy_get_version(proxy);
}

void wl_proxy_set_user_data(wl_proxy *proxy, void *user_data)
{
    lib::wl_proxy_set_user_data(proxy, user_data);
}

void *wl_proxy_get_user_data(wl_proxy *proxy)
{
    return lib::wl_proxy_get_user_data(proxy);
}

} // extern "C"
