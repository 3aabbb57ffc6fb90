#include "foundation/tables/NetworkConstants.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// The stored word whose memory holds the four bytes in this order, built
// without the code under test.
uint32_t StoredWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    const uint8_t bytes[4] = {b0, b1, b2, b3};
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::array<uint8_t, 4> BytesOf(uint32_t word)
{
    std::array<uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &word, sizeof word);
    return bytes;
}

} // namespace

TEST(NetworkConstants, AddressWordsLieInMemoryMostSignificantByteFirst)
{
    struct Case {
        uint32_t word;
        std::array<uint8_t, 4> dotted;
    };
    const Case cases[] = {
        {kIPv4Any, {0, 0, 0, 0}},
        {kIPv4Broadcast, {255, 255, 255, 255}},
        {kIPv4Loopback, {127, 0, 0, 1}},
        {kDefaultMulticastGroup, {239, 0, 0, 1}},
        {kClassCSubnetMask, {255, 255, 255, 0}},
        {kDefaultRouterIPv4, {10, 254, 0, 1}},
        {kDefaultRouterSubnetMask, {255, 0, 0, 0}},
        {kRouterIdMask, {0, 255, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesOf(c.word), c.dotted) << std::hex << c.word;
    EXPECT_EQ(ToHostWord(kDefaultRouterIPv4), 0x0AFE0001u);
    EXPECT_EQ(ToNetworkWord(0x0AFE0001u), StoredWord(0x0A, 0xFE, 0x00, 0x01));
}

TEST(NetworkConstants, RouterIdClearsTheFirstOctet)
{
    EXPECT_EQ(GetRouterId(kDefaultRouterIPv4), 0x00FE0001u); // 254.0.1
    EXPECT_EQ(GetRouterId(StoredWord(192, 168, 10, 20)), 0x00A80A14u); // 168.10.20
    EXPECT_EQ(GetRouterId(StoredWord(10, 168, 10, 20)), GetRouterId(StoredWord(192, 168, 10, 20)));
    EXPECT_EQ(GetRouterId(kIPv4Broadcast), 0x00FFFFFFu);
}

TEST(NetworkConstants, OrderingComparesHostOrderValues)
{
    // Each pair differs so that comparing the stored words of a little-endian
    // host would give the opposite answer.
    struct Case {
        uint32_t lower;
        uint32_t higher;
    };
    const Case cases[] = {
        {StoredWord(9, 0, 0, 255), StoredWord(10, 0, 0, 1)},
        {StoredWord(10, 254, 0, 1), StoredWord(10, 254, 0, 2)},
        {StoredWord(0, 0, 0, 255), StoredWord(1, 0, 0, 0)},
        {kIPv4Loopback, kDefaultMulticastGroup},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(CompareNetworkWords(c.lower, c.higher) < 0) << std::hex << c.lower << " " << c.higher;
        EXPECT_TRUE(CompareNetworkWords(c.higher, c.lower) > 0);
    }
    EXPECT_TRUE(CompareNetworkWords(kDefaultRouterIPv4, StoredWord(10, 254, 0, 1)) == 0);
}
