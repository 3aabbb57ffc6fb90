#include "foundation/LevelValue.h"

#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/Levels.h"

std::string LevelValue::ToText(bool wholeNumbers) const
{
    char text[32];
    switch (m_Level) {
    case kLevelSpecial:
        return "L";
    case kLevelMask:
        return "*";
    case kLevelOff:
        return "Off";
    case kLevelMax:
        return "Max";
    case kLevelMin:
        return "Min";
    case kLevelFail:
        return "Fail Level";
    default:
        break;
    }
    if (m_Level > kLevelFull) {
        ReportAssert("LevelValue", __LINE__);
        std::snprintf(text, sizeof text, "?? %u %X", static_cast<unsigned>(m_Level), static_cast<unsigned>(m_Level));
        return text;
    }
    const double percent = m_Level * 100.0 / kLevelFull;
    if (wholeNumbers && m_Level % kLevelsPerPercent == 0)
        std::snprintf(text, sizeof text, "%3.0f", percent);
    else
        std::snprintf(text, sizeof text, "%3.1f", percent);
    return text;
}

uint16_t LevelValue::ToArc(bool linear) const { return LevelToArc(m_Level, linear); }

uint8_t LevelValue::ToByte(uint16_t level)
{
    if (level >= kLevelFull)
        return 255;
    return static_cast<uint8_t>(static_cast<uint32_t>(level) * 255u / kLevelFull);
}
