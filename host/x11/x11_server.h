#pragma once

#include <X11/Xlib.h>

#include "box_rect.h"

// What the box asks the server before it can lay itself out.

enum AtomName {
    WmProtocols,
    WmDeleteWindow,
    NetWmPing,
    NetWmName,
    NetWmIconName,
    Utf8String,
    NetWmWindowType,
    NetWmWindowTypeDialog,
    NetWmPid,
    NetActiveWindow,
    NetSupportingWmCheck,
    AtomCount
};

struct ServerFacts {
    Atom atoms[AtomCount];
    double dpi;
    BoxRect monitor; // the one the box goes on
    long portalScheme; // the desktop's colour scheme (desktop_portal.h), -1 for none
};

// The atoms, the dpi and the monitor. What Xft's first font needs besides is
// made ready with them: the picture formats, Xft's facts about the display
// and its FreeType library. On the connecting thread, under its time limit.
void AskServer(Display *display, ServerFacts &facts);
