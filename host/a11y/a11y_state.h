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
    std::string socketName, socketPath; // where the registry embedded the box
    int clicked;                        // the button pressed through the bus, or -1
};
