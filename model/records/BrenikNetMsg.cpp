/*
 * Holds the ten host-order words of a message and converts them to and from the 40-byte network
 * form. Data enters through ReadRaw or the setters and leaves through WriteRaw, which swaps bytes
 * in the caller's copy and not in the record. GetColour, GetSysXLevel and GetRecordAddressPart
 * interpret the words on demand. FillQueryView instead copies values into separate members, so it
 * has to run again after the words change.
 */
#include "model/records/BrenikNetMsg.h"

#include <arpa/inet.h>
#include <cmath>
#include <cstring>

#include "foundation/Diagnostics.h"
#include "model/records/BrenikNetTables.h"

namespace {
constexpr const char* kModule = "BrenikNetMsg";

// Widening to 64 bits before the shifts lets y land above bit 31. For x 0x1234 and y 0x5678, bits
// 16 to 47 read 0x78563412.
uint64_t XYWord(uint16_t x, uint16_t y)
{
    // Bytes 2-3 and 4-5 hold the coordinates most significant first.
    return uint64_t{kColourXY} | uint64_t{static_cast<uint8_t>(x >> 8)} << 16 | uint64_t{static_cast<uint8_t>(x)} << 24 |
           uint64_t{static_cast<uint8_t>(y >> 8)} << 32 | uint64_t{static_cast<uint8_t>(y)} << 40;
}
} // namespace

uint32_t BrenikNetMsg::GetWord(unsigned index) const
{
    if (index >= kWords) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return m_Words[index];
}

void BrenikNetMsg::SetWord(unsigned index, uint32_t value)
{
    if (index >= kWords) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Words[index] = value;
}

float BrenikNetMsg::GetLevelPercent() const
{
    float level = 0;
    std::memcpy(&level, &m_Words[6], sizeof level);
    return level;
}

void BrenikNetMsg::SetLevelPercent(float level) { std::memcpy(&m_Words[6], &level, sizeof level); }

// Assigning a fresh object also resets the text reply pointer, the name and the codes, so set
// those after clearing.
void BrenikNetMsg::Clear() { *this = BrenikNetMsg(); }

void BrenikNetMsg::ReadRaw(const uint8_t* bytes, size_t length)
{
    m_Words.fill(0);
    if (bytes == nullptr)
        return;
    const size_t taken = length < kRawSize ? length : kRawSize;
    std::memcpy(m_Words.data(), bytes, taken);
    WordsToHost(reinterpret_cast<uint8_t*>(m_Words.data()), taken);
}

void BrenikNetMsg::WriteRaw(uint8_t* bytes) const
{
    if (bytes == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::memcpy(bytes, m_Words.data(), kRawSize);
    WordsToNetwork(bytes, kRawSize);
}

void BrenikNetMsg::WordsToHost(uint8_t* bytes, size_t length)
{
    if (bytes == nullptr)
        return;
    // Whole words only: a length of 10 converts two words and leaves the last two bytes as they
    // are. The copies through a local word allow bytes to be unaligned.
    const size_t words = (length < kRawSize ? length : kRawSize) / sizeof(uint32_t);
    for (size_t i = 0; i < words; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, bytes + i * sizeof word, sizeof word);
        word = ntohl(word);
        std::memcpy(bytes + i * sizeof word, &word, sizeof word);
    }
}

void BrenikNetMsg::WordsToNetwork(uint8_t* bytes, size_t length)
{
    // The swap is its own inverse.
    WordsToHost(bytes, length);
}

ColourValue BrenikNetMsg::GetColour() const
{
    ColourValue colour;
    // Word 5 decides before word 4: all ones means ignore, and another non-zero value is x in the
    // low half and y in the high half. The mirek in word 4 counts only when word 5 is 0.
    if (m_Words[5] == 0xFFFFFFFFu) {
        colour.SetWord(kColourIgnore);
    } else if (m_Words[5] != 0) {
        colour.SetWord(XYWord(static_cast<uint16_t>(m_Words[5] & 0xFFFF), static_cast<uint16_t>(m_Words[5] >> 16)));
    } else if ((m_Words[4] & 0xFFFF) != 0) {
        colour.SetMirek(static_cast<uint16_t>(m_Words[4] & 0xFFFF));
    }
    return colour;
}

uint16_t BrenikNetMsg::GetSysXLevel()
{
    const float level = GetLevelPercent();
    // NaN and huge values have no integer part worth reading; they count as no level.
    if (!std::isfinite(level) || std::fabs(level) > 1.0e9f)
        return 51202;
    // Going through int64_t keeps the conversion defined for negative levels, which a direct cast
    // to uint16_t would not. The values 253, 254 and 51202 are tested before the range check,
    // which would clamp them to 100.
    const uint16_t whole = static_cast<uint16_t>(static_cast<int64_t>(level));
    if (whole == 51202 || whole == 254)
        return 51202;
    if (whole == 253)
        return 51201;
    if (level < 0) {
        SetLevelPercent(0);
        return 0;
    }
    if (level > 100) {
        SetLevelPercent(100);
        return 51200;
    }
    // 50.5 percent gives 25856; a remainder below one step is dropped.
    return static_cast<uint16_t>(level * 512);
}

std::string BrenikNetMsg::GetCommandName() const { return BrenikNetCommandName(GetCommand()); }

int32_t BrenikNetMsg::GetRecordAddressPart(uint32_t level) const
{
    uint32_t part = 0;
    switch (level) {
    case 3:
        part = m_Words[2] >> 16;
        break;
    case 4:
        part = m_Words[2] & 0xFFFF;
        break;
    case 5:
        part = m_Words[3] >> 16;
        break;
    default:
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    // The words hold these numbers one-based with 0 for not given, so a stored 5 returns 4.
    return part == 0 ? -1 : static_cast<int32_t>(part) - 1;
}

void BrenikNetMsg::FillQueryView()
{
    // The node model looks a router up by its id: the address without its top octet.
    SetAddressParts({static_cast<int32_t>(m_Words[1] & 0x00FFFFFFu), GetRecordAddressPart(3), GetRecordAddressPart(4),
                     GetRecordAddressPart(5)});
    // Word 1 is copied whole as the group even when the command keeps an address there; the
    // command tells which reading applies. The subnet field below stays one-based, unlike the
    // address part for level 3.
    m_Group = m_Words[1];
    m_VersionByte = GetVersionField();
    m_SubnetField = m_Words[2] >> 16;
    m_Category = static_cast<uint8_t>(m_Words[4]);
    m_Parameter = m_Words[5];
}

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
    // Most queries answer one 32-bit value; these few carry records or texts.
    switch (query.GetCommand()) {
    case 101:
    case 102:
        return query.GetType() == 2 ? 4 : 0xFFFF;
    case 105:
    case 106:
    case 107:
    case 108:
    case 164:
    case 165:
    case 166:
    case 32020:
        return kVariableReply;
    case 157:
    case 32022:
    case 32024:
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
