#pragma once
// The one checksum of the model: the CRC-32 of IEEE 802.3 (the one zlib's crc32
// computes). Node CRCs combine several values through a running register kept
// in the non-reflected form: start it at kCrc32Start, feed each 32-bit value with
// Crc32UpdateU32 and finish it with Crc32Finalize; the result equals Crc32 of
// the values' bytes laid out in network byte order.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kCrc32Polynomial = 0x04C11DB7; // most significant bit first
constexpr uint32_t kCrc32Start = 0xFFFFFFFF;

// The table is computed when the program is built, so it is ready before any
// CRC and shared read-only by every thread; start-up still calls this.
void InitCrcTable();

// The CRC-32 of the bytes; 0 for no bytes. Null bytes with a length report an
// assertion and give 0.
uint32_t Crc32(const void* bytes, size_t length);
// The same, bit by bit without the table.
uint32_t Crc32Bitwise(const void* bytes, size_t length);

// Feeds the four bytes of a host-order value, most significant first, into a
// running register; the register is not finished.
void Crc32UpdateU32(uint32_t& reg, uint32_t value);
// Finishes a running register in place: its 32 bits reversed, then inverted.
void Crc32Finalize(uint32_t& reg);

// The low bitCount bits of the value in reverse order. A count above 32
// reports an assertion and gives 0.
uint32_t ReflectBits(uint32_t value, unsigned bitCount);

// Both values in network byte order: true when the first is at least the second
// as unsigned host-order numbers.
bool IsNetOrderGreaterOrEqual(uint32_t first, uint32_t second);
