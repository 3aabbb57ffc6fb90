#include "foundation/Levels.h"

#include "foundation/Diagnostics.h"
#include "foundation/LevelValue.h"

uint16_t LevelToArc(uint16_t level, bool linear)
{
    if (level == 0)
        return 0;
    if (level <= kLevelFull) {
        if (linear)
            return static_cast<uint16_t>(static_cast<uint32_t>(level) * 254u / kLevelFull);
        return kDaliArcLevelFromLight[level];
    }
    if (level == kLevelSpecial || level == kLevelMask)
        return 255;
    ReportAssert("Levels", __LINE__);
    return level;
}

const std::array<uint8_t, kDaliLightLevelCount>& BuildLevelToArcTable()
{
    // The table is constant-initialised from the curve, so it is ready before
    // the first conversion on any thread.
    return kDaliArcLevelFromLight;
}

uint8_t ArcLevelFromLight(uint16_t level)
{
    if (level > kDaliFullLight) {
        ReportAssert("DaliLevelCurve", __LINE__);
        return 255;
    }
    return kDaliArcLevelFromLight[level];
}
