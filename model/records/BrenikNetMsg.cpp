#include "model/records/BrenikNetMsg.h"

void BrenikNetMsg::SetAddressParts(std::initializer_list<int32_t> parts)
{
    m_AddressParts.fill(-1);
    unsigned index = 0;
    for (int32_t part : parts) {
        if (index == kAddressParts)
            break;
        m_AddressParts[index++] = part < 0 ? -1 : part;
    }
}

int32_t BrenikNetMsg::GetAddressPart(uint32_t level) const
{
    if (level < kFirstAddressLevel || level - kFirstAddressLevel >= kAddressParts)
        return -1;
    return m_AddressParts[level - kFirstAddressLevel];
}

uint32_t BrenikNetMsg::GetReplySize(const BrenikNetMsg& query)
{
    // Most queries answer one 32-bit value; these few carry records.
    switch (query.GetCommand()) {
    case 157:
        return 8;
    case 167:
        return 272;
    case 168:
        return 184;
    default:
        return 4;
    }
}

void BrenikNetMsg::SetDaliMessage(const uint8_t* bytes, uint8_t length)
{
    m_DaliMessage.fill(0);
    if (bytes == nullptr)
        return;
    const uint8_t taken = length < kDaliMessageBytes ? length : static_cast<uint8_t>(kDaliMessageBytes - 1);
    m_DaliMessage[0] = taken;
    for (uint8_t i = 0; i < taken; ++i)
        m_DaliMessage[1u + i] = bytes[i];
}
