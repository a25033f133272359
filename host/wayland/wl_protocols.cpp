// The protocols' interfaces, as wayland-scanner wrote them at build time. Each
// one's header comes first, so that the interfaces it declares keep the
// external C linkage in C++ that the code defines them with.
#include "wayland-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include "wayland-protocol.c"
#include "xdg-activation-v1-protocol.c"
#include "xdg-decoration-unstable-v1-protocol.c"
#include "xdg-shell-protocol.c"
