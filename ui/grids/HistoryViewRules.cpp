/*
 * Picks a picture from the bits of a row's event word and decides whether a node is asked to
 * stream. The functions depend on their arguments alone.
 */
#include "ui/grids/HistoryViewRules.h"

#include <cstring>

namespace {
constexpr uint32_t kCodeShift = 20;
// Bits 20 to 30 form the code, leaving bit 31 to the interface flag. The word 0x30000000 gives
// 768, the lowest line event, with or without bit 31.
constexpr uint32_t kCodeMask = 0x7FF;
constexpr uint32_t kFirstLineEvent = 768;
constexpr uint32_t kOwnInterfaceBit = 1u << 31;
constexpr uint32_t kOriginBit = 1u << 18;
} // namespace

uint32_t HistoryViewRules::DaliPictureOf(uint32_t eventWord)
{
    // A line event is an event whatever its direction bits say.
    if (((eventWord >> kCodeShift) & kCodeMask) >= kFirstLineEvent)
        return kInformationPicture;
    const bool origin = (eventWord & kOriginBit) != 0;
    if ((eventWord & kOwnInterfaceBit) != 0)
        return origin ? kComputerSendingPicture : kToComputerPicture;
    return origin ? kDevicesSendingPicture : kToDevicesPicture;
}

uint32_t HistoryViewRules::DaliCellPicture(int32_t column, const uint8_t* bytes, uint16_t count)
{
    if (column != kPictureColumn || bytes == nullptr || count == 0)
        return 0;
    uint8_t word[4] = {0, 0, 0, 0};
    // At most four bytes are taken, lowest first: the two bytes 01 02 read as 0x00000201.
    std::memcpy(word, bytes, count < 4 ? count : 4);
    return DaliPictureOf(static_cast<uint32_t>(word[0]) | (static_cast<uint32_t>(word[1]) << 8) |
                         (static_cast<uint32_t>(word[2]) << 16) | (static_cast<uint32_t>(word[3]) << 24));
}

bool HistoryViewRules::SendsStreamRequest(bool hasNode, uint32_t family, int32_t localNodeKind)
{
    return hasNode && (family == 0 || family == 1) && localNodeKind == 0;
}
