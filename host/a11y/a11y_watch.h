#pragma once

// Whether assistive technology is on, from org.a11y.Status on the session
// bus: asked once, then heard of as it changes, so that a screen reader
// started after the box still finds it.

#include "a11y_dbus.h"

// Whether the dictionary of org.a11y.Status's properties that iter is at
// says a screen reader or other assistive technology is on: the rule GTK and
// Qt follow.
bool AssistanceOnIn(DBusMessageIter *iter);

// Asks the session bus for org.a11y.Status's changes, without waiting.
void WatchStatus(DBusConnection *session);

// Reads what the session bus has brought, waiting for nothing: whether
// org.a11y.Status now says assistive technology is on.
bool StatusTurnedOn(DBusConnection *session);
