/*
 * Connects to the compositor on a second thread, so that one that never answers cannot hold the
 * caller. ConnectInTime starts Connect there and waits; Connect runs ConnectAndBind, whose round
 * trips call the listeners that fill the one static globals. The handover, under its lock, settles
 * whether the waiting side or the thread owns the connection, and the owner releases it with
 * DisconnectGlobals. After a timeout the waiting side must leave globals alone, since the thread
 * may still be writing them.
 */
#include "wl_connect.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include "connecting_thread.h"
#include "desktop_portal.h"
#include "thread_left_behind.h"
#include "wl_libraries.h"
#include "wl_shim.h"

namespace {

// As long as the X display is given (x11_connect.cpp): a compositor that
// takes the connection and never answers must not hold the tool.
const int ConnectMilliseconds = 5000;

// One box a process: its globals live here, where the listeners point.
WaylandGlobals globals;

// The thread sets given when it has finished, the waiting side sets abandoned when it stops
// waiting, and whichever comes first under the lock decides. Finished after 2 seconds, the thread
// finds abandoned false and leaves the connection to the caller. Finished after 7, it finds
// abandoned true and disconnects by itself, the caller having had null. connected means something
// only once given is set.
struct Handover {
    std::mutex lock;
    bool abandoned;
    bool given;
    bool connected;
};

// Static, as the thread may outlive the ConnectInTime call that started it.
Handover handover;

void Quiet(const char *, va_list)
{
}

// A compositor may take a client that leaves pings unanswered for hung.
void OnPing(void *, xdg_wm_base *shell, uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener shellListener = {OnPing};

void OnCapabilities(void *, wl_seat *, uint32_t capabilities)
{
    // The mask replaces the last one whole, so a device that went away loses its bit; the flag
    // leaves the reaction to code outside the listener.
    globals.seatCapabilities = capabilities;
    globals.seatChanged = true;
}

void OnSeatName(void *, wl_seat *, const char *)
{
}

const wl_seat_listener seatListener = {OnCapabilities, OnSeatName};

void OnGeometry(void *, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                int32_t)
{
}

void OnMode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    WaylandOutput &output = *static_cast<WaylandOutput *>(data);
    // An output may announce several modes; only the current one gives its size.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        output.width = width;
        output.height = height;
    }
}

void OnDone(void *, wl_output *)
{
}

void OnScale(void *data, wl_output *, int32_t factor)
{
    WaylandOutput &output = *static_cast<WaylandOutput *>(data);
    output.scale = std::max(1, int(factor));
    globals.outputsChanged = true;
}

void OnOutputText(void *, wl_output *, const char *)
{
}

const wl_output_listener outputListener = {OnGeometry, OnMode, OnDone, OnScale, OnOutputText, OnOutputText};

template <class Proxy> Proxy *Bind(wl_registry *registry, uint32_t name, const wl_interface *interface,
                                   uint32_t offered, uint32_t wanted)
{
    // Binding above the offered version is a protocol error, and above the wanted one could bring
    // events the listeners have no handler for. Offered 6 and wanted 4 binds 4; offered 2 binds 2.
    return static_cast<Proxy *>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Runs once for each global announced. The first of a kind is kept and later ones are passed over,
// except outputs, which are gathered up to MaxOutputs.
void OnGlobal(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    WaylandGlobals &g = globals;
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !g.compositor) {
        // Version 3 for the buffer's scale.
        g.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !g.shm) {
        g.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !g.shell) {
        g.shell = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(g.shell, &shellListener, nullptr);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g.seat) {
        // Version 5 for the pointer's frames and the keyboard's repeat
        // information, which the box reads and ignores.
        g.seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        wl_seat_add_listener(g.seat, &seatListener, nullptr);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 && !g.decorations) {
        g.decorations = Bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface,
                                                         version, 1);
    } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !g.activation) {
        g.activation = Bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
    } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 && !g.dataDevices) {
        g.dataDevices = Bind<wl_data_device_manager>(registry, name, &wl_data_device_manager_interface, version, 3);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && g.outputCount < MaxOutputs) {
        WaylandOutput &output = g.outputs[g.outputCount++];
        output = {Bind<wl_output>(registry, name, &wl_output_interface, version, 2), name, 1, 0, 0};
        wl_output_add_listener(output.output, &outputListener, &output);
        g.outputsChanged = true;
    }
}

// Only outputs are looked up; the removal of another global matches no entry and changes nothing.
void OnGlobalRemove(void *, wl_registry *, uint32_t name)
{
    WaylandGlobals &g = globals;
    for (int i = 0; i < g.outputCount; ++i) {
        if (g.outputs[i].name != name)
            continue;
        wl_output_destroy(g.outputs[i].output);
        std::copy(g.outputs + i + 1, g.outputs + g.outputCount, g.outputs + i);
        --g.outputCount;
        g.outputsChanged = true;
        return;
    }
}

const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};

// Connects and binds the globals; false when that fails or the compositor
// lacks what the box needs, with nothing left open.
bool ConnectAndBind()
{
    if (!LoadWaylandClient())
        return false;
    // libwayland's own complaints (a broken connection, a protocol error)
    // never reach the user's terminal, unless asked for.
    const char *debug = std::getenv("WAYLAND_DEBUG");
    if (debug == nullptr || *debug == '\0')
        lib::wl_log_set_handler_client(Quiet);
    wl_display *display = lib::wl_display_connect(nullptr);
    if (display == nullptr)
        return false;
    // Set before the later steps can fail, as DisconnectGlobals does nothing while display is
    // null.
    globals.display = display;
    NoteDisplayInterface(display, &wl_display_interface);
    globals.registry = wl_display_get_registry(display);
    if (globals.registry)
        wl_registry_add_listener(globals.registry, &registryListener, nullptr);
    // The globals, then what the outputs and the seat said on binding.
    const bool answered = globals.registry && lib::wl_display_roundtrip(display) >= 0 &&
                          lib::wl_display_roundtrip(display) >= 0;
    // A missing seat, decoration manager, activation or data device manager is no failure here.
    // The box's libraries come last, loaded only once the compositor has proved usable.
    if (!answered || !globals.compositor || !globals.shm || !globals.shell || !LoadWaylandBoxLibraries()) {
        DisconnectGlobals(globals);
        return false;
    }
    // Asked here as the X box asks it, under the same limit.
    globals.portalScheme = AskPortalColorScheme();
    return true;
}

void Connect(int done)
{
    const bool connected = ConnectAndBind();
    bool taken;
    {
        const std::lock_guard<std::mutex> guard(handover.lock);
        taken = !handover.abandoned;
        handover.connected = connected;
        handover.given = true;
    }
    // Nobody will take this connection any more, so the thread closes it; a failed one was already
    // undone in ConnectAndBind.
    if (connected && !taken)
        DisconnectGlobals(globals);
    // Said only after given is set, so that a waiting side woken by it finds the result in place.
    SayConnected(done);
    close(done);
}

} // namespace

// Judges without connecting whether a compositor is worth trying. A variable that is set and not
// empty is believed as it stands; only the default wayland-0 is looked for on disk, and must be a
// socket.
bool CompositorNamed()
{
    const char *name = std::getenv("WAYLAND_DISPLAY");
    const char *socket = std::getenv("WAYLAND_SOCKET");
    if ((name && *name) || (socket && *socket))
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return false;
    const std::string path = std::string(runtime) + "/wayland-0";
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The proxies go before the display they belong to. The reset at the end turns a second call into
// a no-op.
void DisconnectGlobals(WaylandGlobals &g)
{
    if (g.display == nullptr)
        return;
    for (int i = 0; i < g.outputCount; ++i)
        wl_output_destroy(g.outputs[i].output);
    if (g.activation)
        xdg_activation_v1_destroy(g.activation);
    if (g.dataDevices)
        wl_data_device_manager_destroy(g.dataDevices);
    if (g.decorations)
        zxdg_decoration_manager_v1_destroy(g.decorations);
    if (g.seat)
        wl_seat_destroy(g.seat);
    if (g.shell)
        xdg_wm_base_destroy(g.shell);
    if (g.shm)
        wl_shm_destroy(g.shm);
    if (g.compositor)
        wl_compositor_destroy(g.compositor);
    if (g.registry)
        wl_registry_destroy(g.registry);
    lib::wl_display_disconnect(g.display);
    g = WaylandGlobals();
}

WaylandGlobals *ConnectInTime()
{
    ConnectingThread thread;
    if (!StartConnecting(Connect, ConnectMilliseconds, thread))
        return nullptr;
    // Most of the start-up, which needs no compositor.
    FcInit();
    AwaitConnecting(thread);
    bool connected, leftBehind;
    {
        const std::lock_guard<std::mutex> guard(handover.lock);
        // Set after a success too, where it changes nothing: the thread read it before it set
        // given.
        handover.abandoned = true;
        leftBehind = !handover.given;
        connected = handover.connected;
    }
    if (leftBehind)
        NoteThreadLeftBehind();
    return connected && !leftBehind ? &globals : nullptr;
}
