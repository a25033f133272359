#pragma once

#include <cstdarg>

#include <wayland-util.h>

// How a Wayland message's signature names its arguments, for the shim that
// reads a variadic request's arguments (wl_shim.cpp): pure, so that the unit
// tables can hold it to the messages the protocols really have.

// The most arguments a message may have (libwayland's WL_CLOSURE_MAX_ARGS).
const int MaxMessageArguments = 20;

// The argument types of signature, one letter each (i u f s o n a h), in
// order, into types (at most max of them), with the version digits and the
// "?" of nullable ones left out. The count, or -1 for a letter that is none
// of those or more than max arguments.
int ArgumentTypes(const char *signature, char *types, int max);

// The arguments of a request with that signature, as a variadic call passes
// them, into arguments (room for MaxMessageArguments): integers and fixed
// numbers, strings, objects (a new one's slot comes as null: libwayland
// fills it in), arrays and file descriptors. False when the signature cannot
// be read, with nothing read.
bool ReadMessageArguments(const char *signature, va_list list, wl_argument *arguments);
