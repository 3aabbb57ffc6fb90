/*
 * Checks IsLocalBusAddress() against a table of D-Bus address lists, where semicolons part the
 * alternatives and each begins with its transport.
 */
#include <gtest/gtest.h>

#include "opc/dbus/SessionBusAddress.h"

namespace {

TEST(SessionBusAddressTest, OnlyLocalTransportsAreAccepted)
{
    struct Case {
        const char* addresses;
        bool local;
    };
    // A trailing semicolon adds no alternative to judge, and a localhost host does not make a TCP
    // transport local.
    const Case cases[] = {
        {"", true},
        {"unix:path=/run/user/1000/bus", true},
        {"unix:abstract=/tmp/dbus-x,guid=0123", true},
        {"unix:path=/a;unix:path=/b", true},
        {"unix:path=/a;", true},
        {"tcp:host=192.0.2.5,port=5555", false},
        {"nonce-tcp:host=localhost,port=1,noncefile=/tmp/n", false},
        // A local first choice does not excuse a remote fallback.
        {"unix:path=/a;tcp:host=192.0.2.5,port=1", false},
        {"garbage", false},
        {"vsock:cid=2,port=1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLocalBusAddress(c.addresses), c.local) << c.addresses;
}

} // namespace
