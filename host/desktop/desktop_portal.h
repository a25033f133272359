#pragma once

// What the desktop's settings portal says of the user's colour scheme
// (org.freedesktop.appearance color-scheme): 0 no preference, 1 dark, 2
// light; -1 where no portal answered. Asked on the session bus, when there
// is one, with a bounded wait in all: no bus costs nothing, a bus without
// the portal one quick question, a portal that does not answer its limit.
long AskPortalColorScheme();

struct DBusMessage;

// The colour scheme in the portal's reply to Settings.Read: the uint32
// inside as many variants as the portal wraps it in (a variant of a
// variant; ReadOne's one); -1 for anything else. libdbus must be loaded.
long PortalValueOf(DBusMessage *reply);
