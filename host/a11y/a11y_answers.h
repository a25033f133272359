#pragma once

// Readers' calls on the box's objects, answered from what the box shows, and
// the events that tell them what changed.

#include "a11y_state.h"

// The handler of every call on the box's objects, for the bus's fallback;
// data is the A11y.
DBusHandlerResult A11yAnswerCall(DBusConnection *, DBusMessage *call, void *data);

// A node as an object reference, (so): the box's unique name and its path.
void A11yAppendObject(A11y &a11y, DBusMessageIter *iter, int node);

// Tells readers what changed between what they know and what the box does.
void A11yTell(A11y &a11y);
