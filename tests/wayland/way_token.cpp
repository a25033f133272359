// An activation token from the compositor, as a launcher asks for one to
// hand to the program it starts in XDG_ACTIVATION_TOKEN.
//   way_token [APP_ID]
// Prints the token on standard output; fails, saying why on standard error,
// when the compositor offers no xdg_activation_v1 or sends no token within 5 s.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <poll.h>

#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"

namespace {

void Global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto &activation = *static_cast<xdg_activation_v1 **>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && activation == nullptr)
        activation = static_cast<xdg_activation_v1 *>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void GlobalRemove(void *, wl_registry *, uint32_t)
{
}

const wl_registry_listener registryListener = {Global, GlobalRemove};

void Done(void *data, xdg_activation_token_v1 *, const char *token)
{
    *static_cast<std::string *>(data) = token;
}

const xdg_activation_token_v1_listener tokenListener = {Done};

// Dispatches until the token came, the connection broke or 5 s passed.
bool WaitToken(wl_display *display, const std::string &token)
{
    int left = 5000;
    while (token.empty()) {
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        if (!token.empty()) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
        const int ready = poll(&fd, 1, left < 100 ? left : 100);
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno != EINTR)
                return false;
            left -= 100;
            if (left <= 0)
                return false;
            continue;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: way_token [APP_ID]\n");
        return 2;
    }
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "way_token: no compositor at WAYLAND_DISPLAY\n");
        return 1;
    }
    xdg_activation_v1 *activation = nullptr;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &activation);
    if (wl_display_roundtrip(display) < 0 || activation == nullptr) {
        std::fprintf(stderr, "way_token: the compositor offers no xdg_activation_v1\n");
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return 1;
    }
    std::string token;
    xdg_activation_token_v1 *request = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(request, &tokenListener, &token);
    if (argc == 2)
        xdg_activation_token_v1_set_app_id(request, argv[1]);
    xdg_activation_token_v1_commit(request);
    const bool ok = WaitToken(display, token);
    if (ok)
        std::printf("%s\n", token.c_str());
    else
        std::fprintf(stderr, "way_token: no token from the compositor within 5 s\n");
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    wl_registry_destroy(registry);
    // The token outlives this connection: the compositor keeps it until it
    // is used or times out, whoever asked for it.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
