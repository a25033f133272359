#pragma once

#include <thread>

// What the desktop's settings portal says of the user's colour scheme
// (org.freedesktop.appearance color-scheme): 0 no preference, 1 dark, 2
// light; -1 where no portal answered. Asked on the session bus, when there
// is one, with a bounded wait in all: no bus costs nothing, a bus without
// the portal one quick question, a portal that does not answer its limit.
long AskPortalColorScheme();

// The same question on a thread of its own, so that its round trips on the
// session bus go on beside the display's rather than after them. The
// answer joins that thread, which its own limit ends in time.
struct PortalQuestion {
    std::thread asking;
    long scheme;
};
void AskPortalBeside(PortalQuestion &question);
long PortalAnswer(PortalQuestion &question);

struct DBusMessage;

// The colour scheme in the portal's reply to Settings.Read: the uint32
// inside as many variants as the portal wraps it in (a variant of a
// variant; ReadOne's one); -1 for anything else. libdbus must be loaded.
long PortalValueOf(DBusMessage *reply);
