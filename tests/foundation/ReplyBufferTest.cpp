/*
 * Checks the growth, copying and used count of a byte buffer whose sizes are 16-bit. Filled builds
 * a buffer with a known byte pattern, and ExpectContents later compares the whole capacity, so
 * lost bytes and a dirty tail both show. Asserts tells refusals that are logged from calls that
 * pass quietly.
 */
#include "foundation/ReplyBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/LogCapture.h"

namespace {

size_t Asserts() { return LinesContaining("Assert in file ReplyBuffer").size(); }

// A buffer of the capacity whose first `used` bytes count 1, 2, 3, ...
ReplyBuffer Filled(uint16_t capacity, uint16_t used)
{
    ReplyBuffer buffer(capacity);
    // used must not exceed capacity, since the loop writes straight into the storage. The pattern
    // wraps at 256: byte 254 holds 255 and byte 255 holds 0.
    for (uint16_t k = 0; k < used; ++k)
        buffer.GetData()[k] = static_cast<uint8_t>(k + 1);
    // The bytes go in before the count rises, so raising the count must leave them as they are.
    buffer.SetUsed(used);
    return buffer;
}

void ExpectContents(const ReplyBuffer& buffer, uint16_t used)
{
    // A fatal assertion in a helper leaves only the helper, which is enough to keep the loop from
    // reading through null.
    ASSERT_NE(buffer.GetData(), nullptr);
    for (uint16_t k = 0; k < buffer.GetCapacity(); ++k) {
        const uint8_t expected = k < used ? static_cast<uint8_t>(k + 1) : 0;
        ASSERT_EQ(buffer.GetData()[k], expected) << "byte " << k;
    }
}

} // namespace

TEST(ReplyBuffer, ReserveGrowsOnlyWhenTheBytesWouldNotFitBelowTheCapacity)
{
    CaptureLog();
    struct Case {
        uint16_t capacity;
        uint16_t used;
        uint16_t n;
        bool grows;
        uint16_t newCapacity;
    };
    // Growth starts when used plus n reaches the capacity: 289 + 10 = 299 still fits in 300, 290 +
    // 10 does not. Requests up to 256 add 256 bytes, 300 to 556; the request for 1000 adds 1000
    // and 256, giving 1556. An empty buffer grows even for 0 bytes.
    const Case cases[] = {
        {300, 295, 10, true, 556},
        {300, 100, 10, false, 300},
        {300, 289, 10, false, 300},
        {300, 290, 10, true, 556}, // exactly full counts as no room
        {300, 0, 1000, true, 1556},
        {300, 0, 256, false, 300},
        {300, 50, 256, true, 556},
        {0, 0, 0, true, 256},
    };
    for (const Case& c : cases) {
        ReplyBuffer buffer = Filled(c.capacity, c.used);
        buffer.SetFlags(0xA5);
        EXPECT_EQ(buffer.Reserve(c.n), c.grows) << c.capacity << " " << c.used << " " << c.n;
        EXPECT_EQ(buffer.GetCapacity(), c.newCapacity);
        EXPECT_EQ(buffer.GetUsed(), c.used);
        EXPECT_EQ(buffer.GetFlags(), 0xA5u);
        ExpectContents(buffer, c.used);
    }
    EXPECT_EQ(Asserts(), 0u);
}

TEST(ReplyBuffer, ReserveRefusesToGrowPastTheSixteenBitCount)
{
    CaptureLog();
    // 64900 + 300 passes 65000, but the new capacity would be 65000 + 300 + 256 = 65556, above
    // 65535. The refusal must leave capacity and storage alone.
    ReplyBuffer buffer = Filled(65000, 64900);
    const uint8_t* before = buffer.GetData();
    EXPECT_FALSE(buffer.Reserve(300));
    EXPECT_EQ(buffer.GetCapacity(), 65000);
    EXPECT_EQ(buffer.GetData(), before);
    EXPECT_EQ(Asserts(), 1u);

    // The edge that still works: 65279 + 256 is exactly 65535.
    ReplyBuffer nearlyFull = Filled(65279, 65279);
    EXPECT_TRUE(nearlyFull.Reserve(1));
    EXPECT_EQ(nearlyFull.GetCapacity(), 65535);
    ExpectContents(nearlyFull, 65279);
}

TEST(ReplyBuffer, CopiesGetTheirOwnStorageFromFiveBytesOn)
{
    CaptureLog();
    ReplyBuffer source = Filled(8, 3);
    source.SetFlags(7);
    ReplyBuffer copy(source);
    EXPECT_EQ(copy.GetCapacity(), 8);
    EXPECT_EQ(copy.GetUsed(), 3);
    EXPECT_EQ(copy.GetFlags(), 7u);
    EXPECT_NE(copy.GetData(), source.GetData());
    ExpectContents(copy, 3);

    ReplyBuffer assigned = Filled(300, 200);
    // Assignment takes over the smaller capacity too, going from 300 down to 8.
    assigned = source;
    EXPECT_EQ(assigned.GetCapacity(), 8);
    ExpectContents(assigned, 3);
    // Assigning a buffer to itself must not lose the bytes it is about to copy.
    assigned = *&assigned;
    ExpectContents(assigned, 3);

    // At a capacity of four the copy keeps both counts but has no storage, so GetData must be
    // checked for null before reading.
    const ReplyBuffer small = Filled(4, 2);
    const ReplyBuffer smallCopy(small);
    EXPECT_EQ(smallCopy.GetCapacity(), 4);
    EXPECT_EQ(smallCopy.GetUsed(), 2);
    EXPECT_EQ(smallCopy.GetData(), nullptr);

    // Growing a copy that holds bytes without storage is reported; the new
    // storage starts empty.
    ReplyBuffer grown(smallCopy);
    // 2 used + 10 passes 4, so the capacity becomes 4 + 256 = 260.
    EXPECT_TRUE(grown.Reserve(10));
    EXPECT_EQ(grown.GetCapacity(), 260);
    EXPECT_EQ(Asserts(), 1u);
    // Would be 1 if the pattern of the first buffer had come along.
    EXPECT_EQ(grown.GetData()[0], 0);
}

TEST(ReplyBuffer, SetUsedStaysWithinTheCapacityAndZeroesWhatItGivesUp)
{
    CaptureLog();
    ReplyBuffer buffer = Filled(10, 6);
    // One past the capacity: the call is reported and the count stays 6.
    buffer.SetUsed(11);
    EXPECT_EQ(buffer.GetUsed(), 6);
    EXPECT_EQ(Asserts(), 1u);
    // Bytes 2 to 5 held 3 to 6 and must read as zero now, which ExpectContents checks.
    buffer.SetUsed(2);
    ExpectContents(buffer, 2);
}
