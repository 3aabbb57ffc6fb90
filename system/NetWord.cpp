#include "system/NetWord.h"

#include <arpa/inet.h>

namespace {
void SetByte(uint32_t& stored, unsigned shift, uint8_t byte)
{
    const uint32_t value = (ntohl(stored) & ~(0xFFu << shift)) | (static_cast<uint32_t>(byte) << shift);
    stored = htonl(value);
}
} // namespace

void NetWord::SetByte0(uint32_t& stored, uint8_t byte) { SetByte(stored, 0, byte); }
void NetWord::SetByte1(uint32_t& stored, uint8_t byte) { SetByte(stored, 8, byte); }
void NetWord::SetByte2(uint32_t& stored, uint8_t byte) { SetByte(stored, 16, byte); }
