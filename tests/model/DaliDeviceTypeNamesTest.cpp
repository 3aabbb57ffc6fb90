/*
 * Checks that the device type number indexes a table of eight distinct names, 0 to 7.
 */
#include "model/DaliDeviceTypeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(DaliDeviceTypeNames, OneNamePerDeviceTypeUpToRelay)
{
    // Fatal on a mismatch, so index 7 below is not read from a shorter table.
    ASSERT_EQ(std::size(kDaliDeviceTypeNames), 8u) << "device type 8 and above have no name";
    const std::set<std::string> names(std::begin(kDaliDeviceTypeNames), std::end(kDaliDeviceTypeNames));
    EXPECT_EQ(names.size(), 8u);
    EXPECT_STREQ(kDaliDeviceTypeNames[0], "Standard Device");
    EXPECT_STREQ(kDaliDeviceTypeNames[1], "Device For Emergency Lighting");
    EXPECT_STREQ(kDaliDeviceTypeNames[6], "LED");
    EXPECT_STREQ(kDaliDeviceTypeNames[7], "Relay");
}
