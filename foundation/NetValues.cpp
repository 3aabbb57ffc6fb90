#include "foundation/NetValues.h"

#include "foundation/StringUtils.h"

std::string NetU32::ToHex() const
{
    std::string text;
    return FormatString(text, "%02x%02x%02x%02x", m_bytes[0], m_bytes[1], m_bytes[2], m_bytes[3]);
}

int NetTime::GetDayOfWeek() const
{
    // 1970-01-01 was a Thursday (5 on this count).
    constexpr uint32_t kSecondsPerDay = 86400;
    return static_cast<int>((Get() / kSecondsPerDay + 4) % 7) + 1;
}
