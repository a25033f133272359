#pragma once

// What the box keeps of the bus, shared by joining it (a11y_join.cpp) and
// answering readers on it (a11y_answers.cpp).

#include <string>

#include "a11y.h"
#include "a11y_dbus.h"

struct A11y {
    A11yView view;
    A11yNow now;   // what readers have been told
    A11yNow shown; // what the box is doing
    A11yWhere where;
    void *context;
    int joining; // the connection thread's pipe, until it has written
    DBusConnection *bus;
    DBusPendingCall *embedding; // Embed's call, until the registry answers
    DBusConnection *session; // while assistive technology is off: heard from for it to turn on
    std::string rootBus;     // the accessibility bus the X root window gave, or empty
    std::string socketName, socketPath; // where the registry embedded the box
    int clicked;                        // the button pressed through the bus, or -1
    DBusPendingCall *keyPending;        // a key's verdict awaited, only while the box waits for it
    bool keyTaken;                      // the verdict: a listener took the key
};

// Handles what the bus has brought, dropping a peer that leaves its
// answers unread past the bound (a11y_join.cpp).
void DispatchAll(A11y &a11y);
