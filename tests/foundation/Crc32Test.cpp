/*
 * Compares the fast and the bitwise CRC-32 with published values and with zlib, which serves as
 * the independent reference. A running register is checked as well: it goes from the start value
 * through one update per 32-bit number to the final step, and must equal the CRC of the same
 * numbers laid out in network order. The remaining tests cover refused input, bit reflection and
 * the comparison of words stored in network order.
 */
#include "foundation/Crc32.h"
#include "foundation/NetValues.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "tests/support/LogCapture.h"

namespace {

// Starts from zlib's own initial value and passes each result into the next call, so the chunks
// together give the CRC of the whole buffer. A length of 0 skips the loop and returns 0.
uint32_t ZlibCrc(const uint8_t* bytes, size_t length)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    while (length > 0) {
        // 0x40000000 fits a 32-bit uInt with room to spare; casting a larger size_t directly could
        // drop its high bits.
        const uInt chunk = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        length -= chunk;
    }
    // uLong has 64 bits on some platforms; the CRC occupies the low 32.
    return static_cast<uint32_t>(crc);
}

// The terminating zero is not part of the CRC.
uint32_t TextCrc(const char* text) { return Crc32(text, std::strlen(text)); }

} // namespace

TEST(Crc32, KnownValues)
{
    InitCrcTable();
    const struct {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"123456789", 0xCBF43926u}, // the standard check value
        {"", 0u},
        {"a", 0xE8B7BE43u},
        {"1234", 0x9BE3E0A3u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextCrc(c.text), c.crc);
        EXPECT_EQ(Crc32Bitwise(c.text, std::strlen(c.text)), c.crc);
    }
}

// Every length from 0 to 80 at every start offset up to 8 covers the eight-byte
// steps, the tail and unaligned starts; the large buffers cover long runs.
TEST(Crc32, AgreesWithZlibAndTheBitwiseFormOnRandomBuffers)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::vector<uint8_t> buffer(1 << 20);
    for (auto& byte : buffer)
        byte = static_cast<uint8_t>(random());
    // Offsets 0 to 7 give every alignment to an eight-byte word, wherever the vector's memory
    // starts.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length = 0; length <= 80; ++length) {
            const uint8_t* p = buffer.data() + offset;
            const uint32_t expected = ZlibCrc(p, length);
            // ASSERT ends the test at the first mismatch; otherwise one mistake could print
            // hundreds of failures from the 648 combinations.
            ASSERT_EQ(Crc32(p, length), expected) << "offset " << offset << " length " << length;
            ASSERT_EQ(Crc32Bitwise(p, length), expected) << "offset " << offset << " length " << length;
        }
    // 4093 and 1048573 both leave a tail of five bytes after the eight-byte steps, while 65536
    // leaves none. The last length is reduced by the 3 bytes skipped below, so it ends exactly at
    // the end of the buffer.
    for (size_t length : {size_t{4093}, size_t{65536}, buffer.size() - 3}) {
        SCOPED_TRACE(length);
        const uint8_t* p = buffer.data() + 3;
        EXPECT_EQ(Crc32(p, length), ZlibCrc(p, length));
        EXPECT_EQ(Crc32Bitwise(p, length), ZlibCrc(p, length));
    }
    // Zero bytes leave a zero register at zero, so this buffer would expose a wrong start value.
    const std::vector<uint8_t> zeros(1000, 0), ones(1000, 0xFF);
    EXPECT_EQ(Crc32(zeros.data(), zeros.size()), ZlibCrc(zeros.data(), zeros.size()));
    EXPECT_EQ(Crc32(ones.data(), ones.size()), ZlibCrc(ones.data(), ones.size()));
}

TEST(Crc32, RunningRegisterEqualsTheCrcOfTheValuesInNetworkOrder)
{
    uint32_t reg = kCrc32Start;
    // The number holds the characters 1, 2, 3 and 4 from its high byte down, so the register must
    // end at the CRC of that text.
    Crc32UpdateU32(reg, 0x31323334u);
    Crc32Finalize(reg);
    EXPECT_EQ(reg, TextCrc("1234"));

    // The way node CRCs are combined: each value fed whole, most significant byte first.
    std::mt19937 random(5);
    for (size_t count : {1u, 2u, 7u, 64u}) {
        std::vector<uint32_t> values(count), stored(count);
        // Finalize has changed the register, so every run has to begin again from the start value.
        reg = kCrc32Start;
        for (size_t i = 0; i < count; ++i) {
            values[i] = static_cast<uint32_t>(random());
            // After htonl the high byte lies first in memory on any host, which is the order in
            // which the update feeds the value.
            stored[i] = htonl(values[i]);
            Crc32UpdateU32(reg, values[i]);
        }
        Crc32Finalize(reg);
        EXPECT_EQ(reg, Crc32(stored.data(), count * sizeof(uint32_t))) << count << " values";
    }
}

TEST(Crc32, NullBytesWithALengthAreRefused)
{
    CaptureLog();
    // Null with length 0 counts as empty input: the result is 0 and nothing is reported. With a
    // length, both forms also return 0 but add one assertion each.
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
    EXPECT_EQ(Crc32Bitwise(nullptr, 0), 0u);
    EXPECT_TRUE(LinesContaining("Assert in file Crc32").empty());
    EXPECT_EQ(Crc32(nullptr, 16), 0u);
    EXPECT_EQ(Crc32Bitwise(nullptr, 16), 0u);
    EXPECT_EQ(LinesContaining("Assert in file Crc32").size(), 2u);
}

TEST(Crc32, ReflectBits)
{
    CaptureLog();
    // Reflection reverses the low bits and clears the rest: 0xABC over 12 bits is 1010 1011 1100,
    // which reversed is 0011 1101 0101 = 0x3D5.
    const struct {
        uint32_t value;
        unsigned bits;
        uint32_t reflected;
    } cases[] = {
        {0x1u, 1, 0x1u},
        {0x1u, 8, 0x80u},
        {0xF0u, 8, 0x0Fu},
        {0x1234u, 4, 0x2u},  // only the low four bits count
        {0x00000001u, 32, 0x80000000u},
        {0x04C11DB7u, 32, 0xEDB88320u},
        {0xFFFFFFFFu, 0, 0u},
        {0xABCu, 12, 0x3D5u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReflectBits(c.value, c.bits), c.reflected) << std::hex << c.value << " over " << std::dec << c.bits;
    EXPECT_TRUE(LinesContaining("Assert in file Crc32").empty());
    // A width above 32 is reported and gives 0.
    EXPECT_EQ(ReflectBits(0x1u, 33), 0u);
    EXPECT_EQ(LinesContaining("Assert in file Crc32").size(), 1u);
}

TEST(Crc32, NetOrderComparison)
{
    const struct {
        uint32_t first, second; // host order
        bool greaterOrEqual;
    } cases[] = {
        {1, 1, true},
        {2, 1, true},
        {1, 2, false},
        {0x00000100u, 0x000000FFu, true}, // the stored words compared as they lie say the opposite
        {0x000000FFu, 0x00000100u, false},
        {0x80000000u, 0x7FFFFFFFu, true}, // unsigned
        {0u, 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        // The free function expects words already in network order. On a little-endian host 0x100
        // is then stored as 0x00010000 and 0xFF as 0xFF000000, so comparing them without
        // converting back would order them wrongly.
        EXPECT_EQ(IsNetOrderGreaterOrEqual(htonl(c.first), htonl(c.second)), c.greaterOrEqual)
            << std::hex << c.first << " >= " << c.second;
        // The member form on a stored word gives the same answers.
        EXPECT_EQ(NetU32(c.first).IsNetOrderGreaterOrEqual(NetU32(c.second)), c.greaterOrEqual)
            << std::hex << c.first << " >= " << c.second;
    }
}
