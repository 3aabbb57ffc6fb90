#include <gtest/gtest.h>

#include "opc/dbus/SessionBusAddress.h"

namespace {

struct AddressCase {
    const char* addresses;
    bool local;
};

class SessionBusAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SessionBusAddressTest, OnlyLocalTransportsAreAccepted)
{
    EXPECT_EQ(IsLocalBusAddress(GetParam().addresses), GetParam().local) << GetParam().addresses;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SessionBusAddressTest,
    ::testing::Values(AddressCase{"", true}, AddressCase{"unix:path=/run/user/1000/bus", true},
                      AddressCase{"unix:abstract=/tmp/dbus-x,guid=0123", true},
                      AddressCase{"unix:path=/a;unix:path=/b", true}, AddressCase{"unix:path=/a;", true},
                      AddressCase{"tcp:host=192.0.2.5,port=5555", false},
                      AddressCase{"nonce-tcp:host=localhost,port=1,noncefile=/tmp/n", false},
                      // A local first choice does not excuse a remote fallback.
                      AddressCase{"unix:path=/a;tcp:host=192.0.2.5,port=1", false},
                      AddressCase{"garbage", false}, AddressCase{"vsock:cid=2,port=1", false}));

} // namespace
