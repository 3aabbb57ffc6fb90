// The gear model of a DALI load: it follows the forward frames seen on the
// line the way the control gear itself would, so that the node's level,
// proportion and configuration stay in step with the lamp while the
// application drives the line itself. It never answers a frame.
#include "devices/LoadIntDE.h"

#include "devices/DaliFrame.h"
#include "devices/DaliGearTiming.h"
#include "foundation/Diagnostics.h"
#include "platform/Tick.h"

namespace {

constexpr const char* kModule = "LoadIntDE_rx";

constexpr uint8_t kTopArc = 254;

// A held key repeats UP or DOWN; a repeat within this time of the step
// before moves half a step.
constexpr uint32_t kStepRepeatMs = 500;
// How long after a change the gear is taken to be still fading: the fade
// itself and a second for the line to settle; a change without a fade a
// little while.
constexpr uint32_t kFadeSettleMs = 1000;
constexpr uint32_t kNoFadeSettleMs = 100;
constexpr uint32_t kUpDownFadeIndex = 1;

constexpr uint32_t kProportionFull = 51200;
constexpr uint32_t kLevelFull = CDevice::kLevelFull;

// A limit byte of the image: 255 (never set) counts as the top level.
uint8_t LimitByte(uint8_t value)
{
    return value == 255 ? kTopArc : value;
}

// The proportion that puts the reference level at the level now reached:
// neutral when they meet, scaled down below the reference and up above it.
uint16_t ProportionAgainstReference(uint32_t level, uint32_t reference)
{
    if (level == 0)
        return 0;
    if (level >= kLevelFull)
        return static_cast<uint16_t>(kProportionFull);
    if (level == reference)
        return CDevice::kProportionNeutral;
    if ((reference != 0 && level <= reference) || reference == kLevelFull)
        return static_cast<uint16_t>(level * CDevice::kProportionNeutral / reference);
    return static_cast<uint16_t>((512 - ((kLevelFull - level) * 256) / (kLevelFull - reference)) * 100);
}

void OnAndStepUp(CLoadIntDE& load, uint8_t minLevel)
{
    CHiResDALI level = load.GetActualLevel();
    if (level.IsAtTop())
        return;
    if (level.IsOff()) {
        load.SetArcTarget(CLoadIntDE::kArcImmediate, CHiResDALI(minLevel));
        return;
    }
    load.SetArcTarget(CLoadIntDE::kArcImmediate, level.StepUp());
}

void StepDownAndOff(CLoadIntDE& load, uint8_t minLevel)
{
    CHiResDALI level = load.GetActualLevel();
    if (!level.IsOn())
        return;
    if (minLevel < level.Round())
        load.SetArcTarget(CLoadIntDE::kArcImmediate, level.StepDown());
    else
        load.SetArcTarget(CLoadIntDE::kArcImmediate, CHiResDALI(0u));
}

} // namespace

uint32_t CLoadIntDE::DaliRx(uint32_t repeat)
{
    m_bRxRepeat = repeat != 0;
    m_RxAddress = GetLastFrameAddress();
    m_RxData = GetLastFrameData();
    const DaliForwardFrame frame{m_RxAddress, m_RxData};
    switch (frame.GetTarget()) {
    case DaliForwardFrame::Target::Special:
        // Every gear takes the special commands; of them only the DTR load
        // changes what a load keeps.
        if (frame.address == DaliSpecial::kDataTransferRegister)
            m_Dtr = frame.data;
        return 0;
    case DaliForwardFrame::Target::Broadcast:
        break;
    case DaliForwardFrame::Target::Short:
        if (frame.GetShortAddress() != GetShortAddress())
            return 0;
        break;
    case DaliForwardFrame::Target::Group:
        // The group word only for group frames: every load sees every frame.
        if ((GetDaliGroupWord() & (1u << frame.GetGroup())) == 0)
            return 0;
        break;
    case DaliForwardFrame::Target::Other:
        return 0;
    }
    if (frame.IsDirectArcPower()) {
        // 255 is the mask: the gear keeps its level.
        if (frame.data != 255)
            SetArcTarget(kArcFade, CHiResDALI(frame.data));
        return 0;
    }
    FollowCommand(frame.data);
    return 0;
}

void CLoadIntDE::FollowCommand(uint8_t command)
{
    using namespace DaliCommand;
    // The gear takes a configuration command only when it comes twice.
    if (IsConfiguration(command) && !m_bRxRepeat)
        return;
    if (command >= kGoToScene && command < kGoToScene + kDaliScenes) {
        const uint8_t scene = GetImageByte(kE2Scenes + command - kGoToScene);
        if (scene != 255)
            SetArcTarget(kArcFade, CHiResDALI(scene));
        return;
    }
    if (command >= kStoreDtrAsScene && command < kStoreDtrAsScene + kDaliScenes) {
        SetImageByteValue(kE2Scenes + command - kStoreDtrAsScene, m_Dtr, true);
        return;
    }
    if (command >= kRemoveFromScene && command < kRemoveFromScene + kDaliScenes) {
        SetImageByteValue(kE2Scenes + command - kRemoveFromScene, 255, true);
        return;
    }
    if (command >= kAddToGroup && command < kAddToGroup + 16) {
        AddToGroup(command - kAddToGroup, 1);
        return;
    }
    if (command >= kRemoveFromGroup && command < kRemoveFromGroup + 16) {
        const uint32_t group = command - kRemoveFromGroup;
        // The load's own membership (its DALI group bit) first, then the
        // bookkeeping of the groups it leaves.
        SetGroupMember(group, true);
        RemoveFromGroup(group, GetID(), 1);
        return;
    }
    const uint8_t minByte = LimitByte(GetImageByte(kE2MinLevel));
    const CHiResDALI minLevel(minByte);
    const CHiResDALI maxLevel(LimitByte(GetImageByte(kE2MaxLevel)));
    switch (command) {
    case kOff:
        SetArcTarget(kArcImmediate, CHiResDALI(0u));
        break;
    case kUp:
        if (m_ActualLevel.IsOn()) {
            CHiResDALI level = m_ActualLevel;
            level.Add(GetStepSize());
            if (level > maxLevel)
                level = maxLevel;
            if (level != m_ActualLevel) {
                SetArcTarget(kArcStep, level);
                AdoptArcLevel(level);
            }
        }
        break;
    case kDown:
        if (m_ActualLevel.IsOn()) {
            CHiResDALI level = m_ActualLevel;
            level.Subtract(GetStepSize());
            if (level < minLevel)
                level = minLevel;
            if (level != m_ActualLevel) {
                SetArcTarget(kArcStep, level);
                AdoptArcLevel(level);
            }
        }
        break;
    case kStepUp:
        if (m_ActualLevel.IsOn())
            OnAndStepUp(*this, minByte);
        break;
    case kStepDown:
        if (minByte < m_ActualLevel.Round())
            StepDownAndOff(*this, minByte);
        break;
    case kRecallMaxLevel:
        SetArcTarget(kArcImmediate, maxLevel);
        break;
    case kRecallMinLevel:
        SetArcTarget(kArcImmediate, minLevel);
        break;
    case kStepDownAndOff:
        StepDownAndOff(*this, minByte);
        break;
    case kOnAndStepUp:
        OnAndStepUp(*this, minByte);
        break;
    case kReset:
        SetE2Defaults();
        // The gear's other reset values: no scene, the system failure level
        // at the top, no fade and the default fade rate. Like the image
        // defaults they are not sent.
        for (unsigned scene = 0; scene < kDaliScenes; ++scene)
            SetImageByteValue(kE2Scenes + scene, 255, false);
        SetImageByteValue(kE2SystemFailLevel, kTopArc, false);
        m_FadeTimeIndex = 0;
        m_FadeRateIndex = kDaliDefaultFadeRate;
        RemoveFromViews();
        break;
    case kStoreActualLevelInDtr:
        m_Dtr = m_ActualLevel.Round();
        break;
    case kStoreDtrAsMaxLevel:
        StoreDtrAsMaxLevel(m_Dtr);
        break;
    case kStoreDtrAsMinLevel:
        StoreDtrAsMinLevel(m_Dtr);
        break;
    case kStoreDtrAsSystemFailureLevel:
        SetImageByteValue(kE2SystemFailLevel, m_Dtr, true);
        break;
    case kStoreDtrAsPowerOnLevel: {
        // Only the oldest gear cannot hold off (0) or last level (255).
        uint8_t level = m_Dtr;
        if (IsOldestGear())
            level = level == 0 ? 1 : level == 255 ? 254 : level;
        SetImageByteValue(kE2PowerOnLevel, level, true);
        break;
    }
    case kStoreDtrAsFadeTime:
        m_FadeTimeIndex = m_Dtr > kDaliFadeIndexLast ? kDaliFadeIndexLast : m_Dtr;
        break;
    case kStoreDtrAsFadeRate:
        m_FadeRateIndex = m_Dtr > kDaliFadeIndexLast ? kDaliFadeIndexLast : m_Dtr;
        break;
    default:
        // Queries and the commands a load does not model change nothing.
        break;
    }
}

void CLoadIntDE::SetArcTarget(uint32_t kind, const CHiResDALI& level)
{
    const uint32_t fadeIndex = kind == kArcStep ? kUpDownFadeIndex : kind == kArcFade ? m_FadeTimeIndex : 0;
    const CHiResDALI minLevel(LimitByte(GetImageByte(kE2MinLevel)));
    const CHiResDALI maxLevel(LimitByte(GetImageByte(kE2MaxLevel)));
    CHiResDALI target = level;
    if (target == CHiResDALI(kTopArc)) {
        target = maxLevel;
    } else if (target.GetRaw() != 0) {
        if (target < minLevel)
            target = minLevel;
        // The max level wins over a min level stored above it.
        if (target > maxLevel)
            target = maxLevel;
    }
    m_ActualLevel = target;
    // Cleared first: the level the gear now has is the level the node shows.
    m_bLevelLock = false;
    SetCurrentLevel(static_cast<uint16_t>(PercentToLevel(target.Round())));
    SetTimer(0, fadeIndex == 0 ? kNoFadeSettleMs : DaliFadeTimeMs(fadeIndex) + kFadeSettleMs);
    NotifyObservers(kNotifyLevel, 0);
}

void CLoadIntDE::AdoptArcLevel(const CHiResDALI& level)
{
    if (level.GetRaw() >= CHiResDALI::kMax + CHiResDALI::kHalf) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_ExpectedLevel = level;
    const uint32_t current = PercentToLevel(level.Round());
    SetCurrentLevel(static_cast<uint16_t>(current));
    SetProportion(ProportionAgainstReference(current, GetReferenceLevel()));
}

CHiResDALI CLoadIntDE::GetStepSize()
{
    CHiResDALI step = DaliUpDownStep(m_FadeRateIndex);
    const uint32_t now = platform::TickCount32();
    if (m_LastStepTick != 0 && now - m_LastStepTick < kStepRepeatMs)
        step = CHiResDALI::FromRaw(step.GetRaw() / 2);
    // 0 means no step yet.
    m_LastStepTick = now == 0 ? 1 : now;
    return step;
}

bool CLoadIntDE::StoreDtrAsMaxLevel(uint8_t value)
{
    // Not below the physical minimum, nor below the min level: the gear
    // keeps min <= max.
    uint8_t level = value;
    const uint8_t physicalMinimum = GetImageByte(kE2PhysicalMinimum);
    if (level < physicalMinimum)
        level = physicalMinimum;
    const uint8_t minLevel = LimitByte(GetImageByte(kE2MinLevel));
    if (level < minLevel)
        level = minLevel;
    if (level > kTopArc)
        level = kTopArc;
    const bool changed = SetImageByteValue(kE2MaxLevel, level, true);
    SetArcTarget(kArcImmediate, m_ActualLevel);
    return changed;
}

bool CLoadIntDE::StoreDtrAsMinLevel(uint8_t value)
{
    uint8_t level = value;
    const uint8_t physicalMinimum = GetImageByte(kE2PhysicalMinimum);
    if (level < physicalMinimum)
        level = physicalMinimum;
    if (level > kTopArc)
        level = kTopArc;
    const uint8_t maxLevel = LimitByte(GetImageByte(kE2MaxLevel));
    if (level > maxLevel)
        level = maxLevel;
    const bool changed = SetImageByteValue(kE2MinLevel, level, true);
    SetArcTarget(kArcImmediate, m_ActualLevel);
    return changed;
}
