// The legacy product id codecs and the legacy router indexes: a device's
// memory image and its product id convert into each other, hex texts read
// only what they hold, and router indexes and addresses go both ways.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/IPv4.h"
#include "system/42xSysXNode.h"
#include "system/42xSysXRoot.h"
#include "system/Legacy42xFactory.h"
#include "tests/support/LogCapture.h"

namespace {

// Runs the legacy conversions on tables of known pairs and, where the result can be turned back,
// checks the way back too. The digit and hex text tests work on plain byte arrays, the product id
// test passes an id through the fields of a legacy node, and the router index test ends with a
// sweep over the whole index range. Refused calls show up as assert lines in the captured log, so
// a test that counts them starts the capture first.
constexpr uint16_t kButtonType = 3;

// Reads the running capture, so the count covers every call made since CaptureLog.
size_t Asserts() { return LinesContaining("Assert in file 42xSysXRoot line").size(); }

TEST(Legacy42xCodecs, ShiftedBytesStraddleTwoDigitsAndLeaveTheirNeighbours)
{
    CaptureLog();
    const std::array<uint8_t, 8> source = {0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x45};
    struct Case {
        unsigned position;
        uint8_t value;
    };
    // A position names the byte whose low digit comes first; the high digit of the next byte
    // follows. Position 3 takes the 7 of 0x67 and the 8 of 0x89, which gives 0x78.
    const Case cases[] = {{0, 0x12}, {3, 0x78}, {6, 0x34}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetShiftedBcdByte(source.data(), c.position), c.value) << c.position;
        std::array<uint8_t, 8> bytes = source;
        // At position 0 the bytes 0x01 0x23 become 0x0A 0xB3: the outer digits 0 and 3 stay.
        EXPECT_TRUE(SetShiftedBcdByte(bytes.data(), c.position, 0xAB)) << c.position;
        EXPECT_EQ(GetShiftedBcdByte(bytes.data(), c.position), 0xAB) << c.position;
        for (unsigned i = 0; i < bytes.size(); ++i) {
            if (i == c.position)
                EXPECT_EQ(bytes[i], (source[i] & 0xF0) | 0x0A) << c.position << " keeps its high digit";
            else if (i == c.position + 1)
                EXPECT_EQ(bytes[i], 0xB0 | (source[i] & 0x0F)) << c.position << " keeps the low digit after it";
            else
                EXPECT_EQ(bytes[i], source[i]) << c.position << " leaves byte " << i;
        }
    }
    // Position 7 would reach past the eighth byte.
    std::array<uint8_t, 8> bytes = source;
    EXPECT_EQ(GetShiftedBcdByte(bytes.data(), 7), 0);
    EXPECT_FALSE(SetShiftedBcdByte(bytes.data(), 7, 0xAB));
    EXPECT_EQ(bytes, source);
    // One assert for each of the two refused calls, which also shows that the valid positions
    // above logged none.
    EXPECT_EQ(Asserts(), 2u);
}

TEST(Legacy42xCodecs, AMemoryImageGivesBackTheProductIdItWasWrittenFrom)
{
    // 16 digits: 0, the GTIN-13 4012345678901, two more.
    struct Case {
        uint64_t written;
        uint64_t readBack;
        const char* image;
    };
    // The image holds 14 of the 16 digits: the leading 0 and the last digit are dropped.
    // 0401234567890107 is stored as 40123456789010 and reads back with a 0 at its end.
    const Case cases[] = {
        {401234567890100, 401234567890100, "40123456789010"},
        // The image has no place for the last digit.
        {401234567890107, 401234567890100, "40123456789010"},
        {999999999999990, 999999999999990, "99999999999999"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<C42xSysXNode> device = CreateLegacyNode(5, kButtonType);
        ASSERT_NE(device, nullptr);
        const LegacyProductIdBytes id = LegacyIdToBcd(c.written);
        bool changed = false;
        // The id goes in through field 0 and the image is read through field 2, so the node's own
        // conversion lies between the two.
        device->WriteField(changed, 0, id.data(), 0, 7);
        const uint8_t* gtin = device->GetFieldPtr(2);
        ASSERT_NE(gtin, nullptr);
        EXPECT_EQ(BytesToHexText(gtin), c.image) << c.written;
        EXPECT_EQ(LegacyIdFromGtinBytes(gtin), LegacyIdToBcd(c.readBack)) << c.written;
    }
}

TEST(Legacy42xCodecs, HexTextReadsWholeDigitPairsUpToItsRoom)
{
    struct Case {
        const char* text;
        size_t capacity;
        std::array<uint8_t, 4> bytes; // 0xEE: left as it was
        size_t written;
    };
    const Case cases[] = {
        {"4012AbfF", 4, {0x40, 0x12, 0xAB, 0xFF}, 4},
        {"40123", 4, {0x40, 0x12, 0xEE, 0xEE}, 2},  // an odd last digit is no byte
        {"40G1", 4, {0x40, 0xEE, 0xEE, 0xEE}, 1},   // stops at a pair that is no hex
        {"01020304", 2, {0x01, 0x02, 0xEE, 0xEE}, 2}, // no more than its room
        {" 1", 4, {0xEE, 0xEE, 0xEE, 0xEE}, 0},
        {"", 4, {0xEE, 0xEE, 0xEE, 0xEE}, 0},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 4> out = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(HexTextToBytes(c.text, out.data(), c.capacity), c.written) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
    // Covers a zero byte, leading zero digits and letter digits, each of which has to keep both of
    // its characters in the text.
    const uint8_t image[7] = {0x00, 0x1F, 0xA0, 0x09, 0xFF, 0x5C, 0x07};
    const std::string text = BytesToHexText(image);
    EXPECT_EQ(text, "001FA009FF5C07");
    uint8_t back[7] = {};
    EXPECT_EQ(HexTextToBytes(text, back, sizeof(back)), 7u);
    EXPECT_EQ(std::memcmp(back, image, sizeof(image)), 0);
}

TEST(Legacy42xRouterIndexes, IndexesAndAddressesConvertBothWays)
{
    struct Case {
        uint8_t third;
        uint8_t fourth;
        uint16_t index;
    };
    // The index is (third - 1) * 254 + (fourth - 1), as fourth octets run from 1 to 254. For 2.10
    // that is 254 + 9 = 263.
    const Case cases[] = {{1, 1, 0}, {1, 254, 253}, {2, 1, 254}, {2, 10, 263}, {255, 254, 64769}};
    for (const Case& c : cases) {
        const IPv4 address(NetU32::FromOctets(192, 0, c.third, c.fourth));
        EXPECT_EQ(RouterIndexFromOctets(c.third, c.fourth), c.index) << IPv4Text(address);
        EXPECT_EQ(RouterIndexFromAddress(address), c.index) << IPv4Text(address);
        EXPECT_EQ(ThirdOctetOfIndex(c.index), c.third) << c.index;
        EXPECT_EQ(FourthOctetOfIndex(c.index), c.fourth) << c.index;
        // An index holds just the last two octets, so 192.0 does not come back and the address
        // starts with 0.0.
        EXPECT_EQ(AddressFromRouterIndex(c.index), IPv4(NetU32::FromOctets(0, 0, c.third, c.fourth))) << c.index;
        EXPECT_EQ(FirstIndexOfSubnet(c.third), c.index - (c.fourth - 1)) << c.index;
    }
    // The empty address gives 64771, which lies above the last real index, 64769, and so cannot be
    // taken for a router.
    EXPECT_EQ(RouterIndexFromAddress(IPv4()), 0xFD03);
    // Every index of the 255 subnets comes back from its address.
    for (uint32_t index = 0; index < 255u * 254u; ++index) {
        const auto i = static_cast<uint16_t>(index);
        // Stops at the first mismatch instead of reporting up to 64770 of them.
        ASSERT_EQ(RouterIndexFromAddress(AddressFromRouterIndex(i)), i);
    }
}

} // namespace
