// The gear model of CLoadIntDE: what the control gear would do with the
// frames seen on the line. So far only the level changes and the DTR stores of
// the limits are here; the frames themselves are not followed yet.
#include "devices/LoadIntDE.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "model/NodeData.h"

namespace {

constexpr const char* kModule = "dali_rx";

// The UP/DOWN step of a fade rate above 15.
constexpr uint32_t kDefaultStep = 0x8F0A3D7; // 8.94

} // namespace

uint32_t CLoadIntDE::DaliRx(uint32_t repeat)
{
    m_bRxRepeat = repeat != 0;
    return 0;
}

void CLoadIntDE::SetArcTarget(uint32_t /*kind*/, const CHiResDALI& level)
{
    // The limits are read from the gear image on each call, so a limit stored just before already
    // applies here. With a maximum of 200 and a minimum of 85, a request for 254 gives 200 and one
    // for 40 gives 85, while 0 stays 0: off is exempt from the minimum.
    const CHiResDALI maximum(GetImageByte(kE2MaxLevel));
    const CHiResDALI minimum(GetImageByte(kE2MinLevel));
    CHiResDALI target = level;
    if (target == CHiResDALI(254) || target > maximum)
        target = maximum;
    else if (target.GetRaw() != 0 && target < minimum)
        target = minimum;
    m_ActualLevel = target;
    m_bLevelLock = false;
    SetCurrentLevel(static_cast<uint16_t>(std::min<uint32_t>(PercentToLevel(target.Round()), kLevelFull)));
    NotifyObservers(kNotifyLevel, 0);
}

void CLoadIntDE::AdoptArcLevel(const CHiResDALI& level)
{
    if (level.GetRaw() >= CHiResDALI::kMax + CHiResDALI::kHalf) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_ExpectedLevel = level;
    const uint32_t current = std::min<uint32_t>(PercentToLevel(level.Round()), kLevelFull);
    m_CurrentLevel = static_cast<uint16_t>(current);
    // Below the reference the proportion scales linearly; above it, the remaining headroom is
    // spread over the upper half. With reference 25600 and current 38400, 12800 * 256 / 25600 is
    // 128, and (512 - 128) * 100 gives 38400. A full reference takes the linear branch, which
    // keeps the last divisor from being 0.
    const uint32_t reference = GetReferenceLevel();
    uint32_t proportion = 0;
    if (current == 0)
        proportion = 0;
    else if (current >= kLevelFull)
        proportion = kLevelFull;
    else if (current == reference)
        proportion = kProportionNeutral;
    else if ((reference != 0 && current <= reference) || reference == kLevelFull)
        proportion = current * kProportionNeutral / reference;
    else
        proportion = (512 - ((kLevelFull - current) * 256) / (kLevelFull - reference)) * 100;
    SetProportion(static_cast<uint16_t>(proportion));
}

CHiResDALI CLoadIntDE::GetStepSize()
{
    return CHiResDALI::FromRaw(kDefaultStep);
}

bool CLoadIntDE::StoreDtrAsMaxLevel(uint8_t value)
{
    const uint8_t physicalMinimum = GetImageByte(kE2PhysicalMinimum);
    uint8_t level = std::max(value, physicalMinimum);
    level = std::min<uint8_t>(level, 254);
    const bool changed = SetImageByteValue(kE2MaxLevel, level, true);
    // Passing the unchanged actual level through SetArcTarget clamps it to the limit just stored,
    // so the store must come first. It also releases the level lock and notifies the observers.
    SetArcTarget(kArcImmediate, m_ActualLevel);
    return changed;
}

bool CLoadIntDE::StoreDtrAsMinLevel(uint8_t value)
{
    const uint8_t physicalMinimum = GetImageByte(kE2PhysicalMinimum);
    const uint8_t maximum = std::min<uint8_t>(GetImageByte(kE2MaxLevel), 254);
    uint8_t level = std::max(value, physicalMinimum);
    // The maximum is applied last, so it wins over a higher physical minimum.
    level = std::min<uint8_t>(std::min<uint8_t>(level, 254), maximum);
    const bool changed = SetImageByteValue(kE2MinLevel, level, true);
    SetArcTarget(kArcImmediate, m_ActualLevel);
    return changed;
}
