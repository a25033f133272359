#pragma once

#include <string>

// Which D-Bus addresses the box connects to. An address is a list of
// transports separated by ';', each a name, ':' and key=value pairs
// separated by ','; libdbus tries them in turn until one connects, and some
// of them start a program to talk to (autolaunch:, unixexec:). Pure, for the
// unit tables.

// The accessibility bus's address, which any client of the display can set
// on the root window: only unix: (with path= or abstract=) and tcp:
// transports, every one of them well formed.
bool A11yBusAddressAccepted(const std::string &address);

// The session bus's address, from the environment: any transport libdbus
// knows but those that start a program.
bool SessionBusAddressAccepted(const std::string &address);
