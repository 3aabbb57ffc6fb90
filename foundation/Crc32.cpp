/*
 * Computes one CRC-32 in three ways: through zlib, bit by bit, and as a running register with a
 * table built at compile time. The register shifts left while the checksum takes each byte lowest
 * bit first, so bytes are reversed on the way in and the whole register on the way out. A running
 * register goes through its Crc32UpdateU32 calls to a single Crc32Finalize.
 */
#include "foundation/Crc32.h"

#include <array>
#include <arpa/inet.h>
#include <zlib.h>

#include "foundation/Diagnostics.h"

namespace {

// Takes bits off the low end of value and pushes them in at the low end of result: 0x01 over 8
// bits gives 0x80. Bits above bitCount are dropped.
constexpr uint32_t ReflectConst(uint32_t value, unsigned bitCount)
{
    uint32_t result = 0;
    for (unsigned i = 0; i < bitCount; ++i) {
        result = (result << 1) | (value & 1u);
        value >>= 1;
    }
    return result;
}

// Entry i: i in the top byte, shifted left eight times, each time XORed with
// the polynomial when the bit shifted out was set.
constexpr std::array<uint32_t, 256> BuildCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t reg = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) != 0 ? (reg << 1) ^ kCrc32Polynomial : reg << 1;
        table[i] = reg;
    }
    return table;
}

constexpr std::array<uint8_t, 256> BuildReversedBytes()
{
    std::array<uint8_t, 256> reversed{};
    for (uint32_t i = 0; i < 256; ++i)
        reversed[i] = static_cast<uint8_t>(ReflectConst(i, 8));
    return reversed;
}

constexpr std::array<uint32_t, 256> kCrcTable = BuildCrcTable();
constexpr std::array<uint8_t, 256> kReversedByte = BuildReversedBytes();

// The single bit of index 1 reaches the top after seven shifts; the eighth drops it and leaves the
// polynomial alone.
static_assert(kCrcTable[1] == kCrc32Polynomial);

inline void FeedByte(uint32_t& reg, uint8_t byte)
{
    reg = (reg << 8) ^ kCrcTable[(kReversedByte[byte] ^ (reg >> 24)) & 0xFF];
}

} // namespace

void InitCrcTable() {}

uint32_t Crc32(const void* bytes, size_t length)
{
    // Tested before the pointer, so null with no length is no error.
    if (length == 0)
        return 0;
    if (bytes == nullptr) {
        ReportAssert("Crc32", __LINE__);
        return 0;
    }
    // zlib's crc32 is this very CRC, and faster than any table of ours.
    return static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(bytes), length));
}

uint32_t Crc32Bitwise(const void* bytes, size_t length)
{
    if (length == 0)
        return 0;
    if (bytes == nullptr) {
        ReportAssert("Crc32", __LINE__);
        return 0;
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t reg = kCrc32Start;
    for (size_t i = 0; i < length; ++i) {
        reg ^= static_cast<uint32_t>(kReversedByte[p[i]]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) != 0 ? (reg << 1) ^ kCrc32Polynomial : reg << 1;
    }
    Crc32Finalize(reg);
    return reg;
}

void Crc32UpdateU32(uint32_t& reg, uint32_t value)
{
    // Shifts, not memory order, pick the bytes, so the result is the same on any host.
    FeedByte(reg, static_cast<uint8_t>(value >> 24));
    FeedByte(reg, static_cast<uint8_t>(value >> 16));
    FeedByte(reg, static_cast<uint8_t>(value >> 8));
    FeedByte(reg, static_cast<uint8_t>(value));
}

void Crc32Finalize(uint32_t& reg)
{
    // A register still at kCrc32Start ends as 0, like Crc32 of no bytes.
    reg = ~ReflectConst(reg, 32);
}

uint32_t ReflectBits(uint32_t value, unsigned bitCount)
{
    if (bitCount > 32) {
        ReportAssert("Crc32", __LINE__);
        return 0;
    }
    return ReflectConst(value, bitCount);
}

bool IsNetOrderGreaterOrEqual(uint32_t first, uint32_t second)
{
    // Compared unconverted on a little-endian host, bytes 01 00 00 00 would count as 1 and lose to
    // 00 00 00 02.
    return ntohl(first) >= ntohl(second);
}
