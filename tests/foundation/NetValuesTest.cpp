/*
 * Checks the fixed-width values that keep their bytes in network order in memory while Get() and
 * Set() work with ordinary numbers. Stored() and FromStored() pass the raw word without
 * conversion, which is the form the constants in the tables have. Some of these conversions are
 * checked at compile time as well as at run time.
 */
#include "foundation/NetValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/tables/NetworkConstants.h"
#include "foundation/tables/VersionConstants.h"

namespace {

// Copies the object's whole memory, so the length of the result also shows that T holds nothing
// beyond its value.
template <typename T>
std::vector<uint8_t> BytesOf(const T& value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

} // namespace

TEST(NetValues, StoredMostSignificantByteFirst)
{
    EXPECT_EQ(BytesOf(NetU16(0x1234)), (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(BytesOf(NetU32(0x12345678u)), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(NetU16(0xBEEF).Get(), 0xBEEF);
    EXPECT_EQ(NetU32(0xDEADBEEFu).Get(), 0xDEADBEEFu);
    EXPECT_EQ(NetU32().Get(), 0u);
    // The first octet is the top byte: 192 is C0, 168 is A8, 1 is 01 and 20 is 14.
    EXPECT_EQ(NetU32::FromOctets(192, 168, 1, 20).Get(), 0xC0A80114u);
}

// The model's constants can be held in these types at compile time.
static_assert(NetU32(0x7F000001u).Stored() == kIPv4Loopback);
// A mismatch stops the build, and so does a function used here that is no longer constexpr.
static_assert(NetU32::FromStored(kVersion5_4).Get() == 0x05040000u);
static_assert(NetU32::FromOctets(255, 255, 0, 0).Stored() == kVersionMajorMinorMask);

TEST(NetValues, StoredFormIsThatOfTheModelsConstants)
{
    EXPECT_EQ(NetU32(0x7F000001u).Stored(), kIPv4Loopback);
    EXPECT_EQ(NetU32::FromStored(kApplicationVersion).Get(), 0x05050702u);
    EXPECT_EQ(NetU32::FromStored(kDefaultRouterIPv4), NetU32::FromOctets(10, 254, 0, 1));
}

TEST(NetValues, SettersTellWhetherTheBytesChanged)
{
    NetU16 small;
    EXPECT_TRUE(small.Set(1));
    EXPECT_FALSE(small.Set(1));
    EXPECT_TRUE(small.Set(0x0100)); // same low byte, other high byte
    // A default value is already 0, so setting 0 changes nothing.
    EXPECT_FALSE(NetU16().Set(0));

    NetU32 word(0x01020304u);
    EXPECT_FALSE(word.Set(0x01020304u));
    EXPECT_TRUE(word.Set(0x01020305u));
    // Only the top byte differs, so a comparison of the low bytes alone would miss it.
    EXPECT_TRUE(word.Set(0x11020305u));
    EXPECT_EQ(word.Get(), 0x11020305u);
}

TEST(NetValues, HexTextAndMajorMinor)
{
    EXPECT_EQ(NetU32(0x0A1B2C3Du).ToHex(), "0a1b2c3d");
    EXPECT_EQ(NetU32(0).ToHex(), "00000000");
    const NetU32 version = NetU32::FromOctets(5, 5, 7, 2);
    // The top two bytes stay in place and the rest is cleared: 0x05050702 becomes 0x05050000.
    EXPECT_EQ(version.GetMajorMinor(), 0x05050000u);
    EXPECT_TRUE(version.SameMajorMinor(NetU32::FromOctets(5, 5, 0, 0)));
    EXPECT_FALSE(version.SameMajorMinor(NetU32::FromOctets(5, 4, 7, 2)));
    EXPECT_FALSE(version.SameMajorMinor(NetU32::FromOctets(4, 5, 7, 2)));
}

TEST(NetValues, DayOfWeekOfAStoredTime)
{
    struct Case {
        uint32_t time;
        int day;
    };
    // Sunday is 1 and Saturday 7. With time / 86400 as days, (days + 4) % 7 + 1 gives the expected
    // values: 259200 is 3 days, so 7 % 7 + 1 = 1.
    const Case cases[] = {
        {0, 5},              // 1970-01-01, a Thursday
        {259199, 7},         // 1970-01-03 23:59:59, Saturday
        {259200, 1},         // 1970-01-04, Sunday
        {1709251199, 5},     // 2024-02-29 23:59:59, Thursday
        {1709251200, 6},     // 2024-03-01, Friday
        {0xFFFFFFFFu, 1},    // 2106-02-07, Sunday: unsigned to the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetTime(c.time).GetDayOfWeek(), c.day) << c.time;
    EXPECT_EQ(BytesOf(NetTime(0x01020304u)), (std::vector<uint8_t>{1, 2, 3, 4}));
}
