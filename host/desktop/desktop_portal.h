#pragma once

// What the desktop's settings portal says of the user's colour scheme
// (org.freedesktop.appearance color-scheme): 0 no preference, 1 dark, 2
// light; -1 where no portal answered. Asked on the session bus, when there
// is one, with a bounded wait in all: no bus costs nothing, a bus without
// the portal one quick question, a portal that does not answer its limit.
long AskPortalColorScheme();
