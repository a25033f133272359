#include <gtest/gtest.h>

#include <string>

#include "a11y_address.h"

namespace {

struct AddressCase {
    const char *address;
    bool accessibility; // may be the accessibility bus
    bool session;       // may be the session bus
};

// A zero byte inside, as the root window's property may hold one.
const std::string withZero = std::string("unix:path=/tmp/bus", 18) + '\0' + ";unixexec:path=/bin/sh";

const AddressCase cases[] = {
    // What the bus launcher and dbus-daemon give.
    {"unix:path=/run/user/1000/at-spi/bus_0,guid=0123456789abcdef0123456789abcdef", true, true},
    {"unix:abstract=/tmp/dbus-5ZyrFpWRhm,guid=0123456789abcdef0123456789abcdef", true, true},
    {"unix:path=/run/user/1000/bus", true, true},
    {"tcp:host=localhost,port=4711", true, true},
    {"tcp:host=127.0.0.1,port=4711,family=ipv4", true, true},
    // Several transports, each tried in turn: all of them must do.
    {"unix:path=/tmp/a;tcp:host=localhost,port=1", true, true},
    {"unix:path=/nowhere;unixexec:path=/bin/sh", false, false},
    {"unixexec:path=/bin/sh;unix:path=/tmp/a", false, false},
    {"unix:path=/nowhere;autolaunch:", false, false},
    {"unix:path=/tmp/a;", false, true},
    {"unix:path=/tmp/a;;unix:path=/tmp/b", false, true},
    // Escaped values: an escaped ';' is part of the path, not a second
    // transport; a '%' must be followed by two hex digits.
    {"unix:path=/tmp/a%3bunixexec:path%3d/bin/sh", true, true},
    {"unix:path=/tmp/a=b", false, true},
    {"unix:path=/tmp/with%20blank", true, true},
    {"unix:path=/tmp/bad%zz", false, true},
    {"unix:path=/tmp/cut%2", false, true},
    {"unix:path=/tmp/a b", false, true},
    // Transports that start a program, or that need what the box does not.
    {"unixexec:path=/bin/sh,argv1=-c,argv2=touch%20/tmp/x", false, false},
    {"autolaunch:", false, false},
    {"autolaunch:scope=*user", false, false},
    {"unix:tmpdir=/tmp", false, true},
    {"unix:dir=/tmp", false, true},
    {"unix:runtime=yes", false, true},
    {"nonce-tcp:host=localhost,port=1,noncefile=/tmp/n", false, true},
    {"launchd:env=DBUS_LAUNCHD_SESSION_BUS_SOCKET", false, true},
    // Names as libdbus spells them: another spelling is no transport of
    // its, so starts nothing, and is no bus either.
    {"UNIXEXEC:path=/bin/sh", false, true},
    {"Unix:path=/tmp/a", false, true},
    // Malformed: libdbus would refuse them, and so does the box.
    {"unix:path=/tmp/a,path=/tmp/b", false, true},
    {"unix:path=/tmp/a,abstract=b", false, true},
    {"unix:guid=0123456789abcdef0123456789abcdef", false, true},
    {"unix:path=", false, true},
    {"unix:path", false, true},
    {"unix:path=/tmp/a,", false, true},
    {"unix:", false, true},
    {"tcp:host=localhost,port=1,bind=*", false, true},
    {"unix", false, true},
    {"", false, false},
};

TEST(A11yAddress, EachAddressIsTakenOrRefusedAsItMayStartAProgram)
{
    for (const AddressCase &c : cases) {
        EXPECT_EQ(A11yBusAddressAccepted(c.address), c.accessibility) << c.address;
        EXPECT_EQ(SessionBusAddressAccepted(c.address), c.session) << c.address;
    }
}

TEST(A11yAddress, AZeroByteInTheRootWindowsAddressIsRefused)
{
    EXPECT_FALSE(A11yBusAddressAccepted(withZero));
}

} // namespace
