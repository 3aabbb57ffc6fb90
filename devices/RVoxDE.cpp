#include "devices/RVoxDE.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "devices/RVoxSubnetInterface.h"
#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/DefaultSceneLevels.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/VarLenFields.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/ProductId.h"
#include "model/records/RVoxProductInfo.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "RVoxDE";

constexpr size_t kBlockSize = 864;
constexpr unsigned kStatusFlagsByte = 6;
constexpr unsigned kStatusRecordSize = 48;

constexpr uint32_t kFeatureLevels = 0x100013;
constexpr uint32_t kFeatureUnitTypes = 4;

constexpr int32_t kFamilyRVoxDevice = 25;
constexpr int32_t kFamilyVariant = 27;

// The text-protocol queries the channel answers itself.
constexpr uint16_t kQueryDeviceType = 104;
constexpr uint16_t kQueryLoadLevel = 152;
constexpr uint16_t kQueryNumberOfLoads = 162;
constexpr uint16_t kQueryGroupNumberOfLoads = 163;
constexpr uint32_t kRVoxDeviceType = 4;
constexpr uint32_t kBelowMinimumBit = 0x80000000;

// The direct-protocol frame command.
constexpr uint16_t kLastOwnCommand = 115;
constexpr uint16_t kFirstOwnCommand = 6;

// Hundredths of a second of the system tick count; wraps as a 32-bit word.
uint32_t NowHundredths()
{
    return static_cast<uint32_t>(platform::TickCount64() / 10);
}

// Whether a is later than b on the wrapping clock.
bool IsAfter(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) > 0;
}

uint32_t LevelToFadePercent(uint32_t level)
{
    return level > CDevice::kLevelFull ? level : level / CDevice::kLevelsPerPercent;
}

CXNode* MakeRVoxDE(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    if (!IsNodeClassInfo(subFamily, info))
        return nullptr;
    return new CRVoxDE(CProductId(subFamily, 0), id, info);
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

CRVoxDE::CRVoxDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDevice(productId, id, productInfo)
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kBlockSize>>(this, &kRVoxDELayout));
    NodeData* data = GetNodeData();
    if (data->GetFieldLength(kSceneField) < sizeof(kInitialSceneLevels) ||
        data->GetFieldLength(kLevelPairField) < sizeof(LevelPair) ||
        data->GetFieldLength(kStatusField) < kStatusRecordSize ||
        data->GetFieldLength(kSettingsField) <= kUnitTypeByte) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetUpScenesGroupsAndLevelPair();
}

CRVoxDE::~CRVoxDE() = default;

void RegisterRVoxDENodeClass(CNodeFactory& factory)
{
    // The class builds its own store: a kind of another layout is not one of its own.
    RegisterNodeClassConstructor(factory, "CRVoxDE", &MakeRVoxDE, &kRVoxDELayout);
}

void CRVoxDE::SetDefaults(uint32_t flags)
{
    CDevice::SetDefaults(flags);
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kSettingsField) <= kUnitTypeByte) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t kind = GetSubFamily();
    data->SetFieldByte(kSettingsField, 0, kind >= kKindModelA && kind <= kKindModelC ? 0xD1 : 0xD3, false);
    data->SetFieldByte(kSettingsField, 1, 0, false);
    data->SetFieldByte(kSettingsField, 2, 100, false);
    data->SetFieldByte(kSettingsField, 3, 0, false);
    data->SetFieldByte(kSettingsField, 6, 0x00, false);
    data->SetFieldByte(kSettingsField, 7, 0x85, false);
    SetProportion(kProportionNeutral);
    StoreMinLevel(kMinimumLevel);
    StorePowerOnLevel(kLevelLast);
    StoreSystemFailLevel(kLevelFull);
    SetParameterByte(100, false);
    // Cleared to zeros: the store's own clear fills with ones, which would read as every status bit set.
    std::memset(data->GetFieldData(kStatusField), 0, data->GetFieldLength(kStatusField));
    SetName("", false);
}

// ---- Settings and status --------------------------------------------------------------------

uint8_t CRVoxDE::GetSettingsByte(unsigned index) const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kSettingsField) <= index) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return data->GetFieldData(kSettingsField)[index];
}

bool CRVoxDE::SetSettingsByte(unsigned index, uint8_t value)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kSettingsField) <= index) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (data->GetFieldData(kSettingsField)[index] == value)
        return false;
    data->SetFieldByte(kSettingsField, index, value, true);
    return true;
}

uint8_t CRVoxDE::GetStatusByte(unsigned index) const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kStatusField) <= index) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return data->GetFieldData(kStatusField)[index];
}

uint16_t CRVoxDE::GetRawStatusFlags() const
{
    return static_cast<uint16_t>(GetStatusByte(kStatusFlagsByte) << 8 | GetStatusByte(kStatusFlagsByte + 1));
}

void CRVoxDE::SetRawStatusFlags(uint16_t flags)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kStatusField) < kStatusRecordSize) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    data->GetFieldData(kStatusField)[kStatusFlagsByte] = static_cast<uint8_t>(flags >> 8);
    data->GetFieldData(kStatusField)[kStatusFlagsByte + 1] = static_cast<uint8_t>(flags);
}

uint16_t CRVoxDE::ReadStatusU16LowFirst(unsigned index) const
{
    return static_cast<uint16_t>(GetStatusByte(index) | GetStatusByte(index + 1) << 8);
}

uint8_t CRVoxDE::GetUnitType() const
{
    const uint8_t reported = GetReportedUnitType();
    return IsLive() && reported != 0 ? reported : GetConfiguredUnitType();
}

uint32_t CRVoxDE::GetMinimumPercent() const
{
    return (GetSettingsByte(1) & 0x1Fu) * 2 + 2;
}

bool CRVoxDE::AreErrorsAtDefault() const
{
    const uint16_t flags = GetRawStatusFlags();
    if ((flags & kFlagReporting) != 0 || (flags & kFlagState08) == 0 || (flags & kFlagState20) == 0)
        return true;
    DIAG_LOG(kFeatureLevels, DL_DETAIL, 0, "Errors Are Not At Default\n");
    return false;
}

// ---- Output level ---------------------------------------------------------------------------

uint32_t CRVoxDE::GetOutputMode() const
{
    const uint32_t kind = GetSubFamily();
    if (kind == kKindRelayUnit)
        return 0;
    if (kind == kKindSineWaveDimmer)
        return 1;
    const uint16_t flags = GetRawStatusFlags();
    if ((GetSettingsByte(0) & 0x10) != 0 && (flags & kFlagReporting) != 0 && (flags & kFlagState20) == 0)
        return GetStatusByte(40) & 0x0Fu;
    return GetSettingsByte(0) & 0x0Fu;
}

uint32_t CRVoxDE::GetResponse() const
{
    const uint16_t flags = GetRawStatusFlags();
    if ((GetSettingsByte(0) & 0x10) != 0 && (flags & kFlagReporting) != 0 && (flags & kFlagState20) == 0)
        return GetStatusByte(40) >> 6;
    return GetSettingsByte(0) >> 6;
}

bool CRVoxDE::IsSwitched() const
{
    const uint32_t kind = GetSubFamily();
    const uint32_t mode = GetOutputMode();
    if (kind == kKindRelayUnit)
        return true;
    if (kind == kKindOutputUnit)
        return mode == 5 || mode == 7;
    if (kind == kKindTransistorDimmer || kind == kKindUniversalDimmer)
        return mode == 8;
    return mode == 0;
}

bool CRVoxDE::ProgramLevelCounts() const
{
    if (m_State != 0 || IsMissing())
        return true;
    // A dimmed output unit that reports no output word shows what it was told.
    return !IsSwitched() && GetSubFamily() == kKindOutputUnit && GetStatusByte(29) == 0 && GetStatusByte(31) == 0;
}

uint32_t CRVoxDE::GetOutputLevelPercent() const
{
    const bool on = (GetStatusByte(32) & 0x80) != 0;
    uint32_t percent = 0;
    if (IsSwitched()) {
        if (ProgramLevelCounts())
            percent = GetFadePercent() >= GetMinimumPercent() ? 100 : 0;
        else
            percent = on ? 100 : 0;
    } else if (ProgramLevelCounts()) {
        percent = GetFadePercent();
    } else {
        percent = on ? GetStatusByte(39) : 0;
    }
    if (percent > 100)
        DIAG_LOG(kFeatureLevels, DL_DETAIL, 0, "*****  Bad Dimmer Output Level - Out of range! = %u%% *****\n",
                 static_cast<unsigned>(percent));
    return percent;
}

uint16_t CRVoxDE::GetProportion() const
{
    return LevelPairProportion();
}

void CRVoxDE::SetProportion(uint16_t proportion)
{
    SetLevelPairProportion(proportion);
}

uint32_t CRVoxDE::GetCurrentOutputLevelSysX() const
{
    return ProportionedOutputLevel();
}

// ---- The fade record ------------------------------------------------------------------------

uint32_t CRVoxDE::GetFadePercent() const
{
    return LevelToFadePercent(m_Fade.value);
}

void CRVoxDE::StoreFadePercent(uint32_t percent)
{
    if (percent <= 100)
        m_Fade.value = static_cast<uint16_t>(percent * kLevelsPerPercent);
    else if (percent <= kLevelFull)
        m_Fade.value = static_cast<uint16_t>(percent);
}

uint32_t CRVoxDE::GetCurrentPercent()
{
    const uint32_t p = GetFadePercent();
    if (!IsFading() || m_Fade.duration == 0)
        return p;
    const uint32_t now = NowHundredths();
    if (IsAfter(now, m_Fade.endTime)) {
        // Steps a fade longer than the emulated stretch left over are taken at its end,
        // so the channel ends at its target.
        if (m_Fade.remainingSteps != 0) {
            const bool up = (m_Fade.flags & kUpwards) != 0;
            const uint32_t steps = m_Fade.remainingSteps;
            StoreFadePercent(up ? p + steps : (p > steps ? p - steps : 0));
            m_Fade.remainingSteps = 0;
        }
        m_Fade.flags = static_cast<uint8_t>(m_Fade.flags & ~kFading);
        return GetFadePercent();
    }
    const uint32_t emulatedEnd = IsAfter(m_Fade.endTime, m_Fade.startTime + kEvenFadeLimit)
                                     ? m_Fade.startTime + kEvenFadeLimit
                                     : m_Fade.endTime;
    // Past the emulated stretch of a long fade the percent holds until the end time.
    const int64_t left = std::max<int64_t>(static_cast<int32_t>(emulatedEnd - now), 0);
    const auto r = static_cast<uint32_t>(left * m_Fade.totalSteps / m_Fade.duration);
    if ((m_Fade.flags & kUpwards) != 0)
        return p > r ? p - r : 0;
    return p + r;
}

bool CRVoxDE::RefreshOutput()
{
    if (!IsFading())
        return false;
    StoreFadePercent(GetCurrentPercent());
    m_Fade.flags = static_cast<uint8_t>(m_Fade.flags & ~kFading);
    return true;
}

uint16_t CRVoxDE::GetSceneLevelForMessage(uint32_t sceneWord, ColourValue& colour) const
{
    const uint16_t level = CDevice::GetSceneLevelForMessage(sceneWord, colour);
    const uint32_t scene = (sceneWord >> 8) & 0xFF;
    if (scene != kSceneMin && scene != kSceneMax)
        return level;
    // Bounded below by the channel's own minimum rather than the device level
    // limit, which is full here and would turn a recall of Minimum into full.
    return std::max<uint16_t>(std::min<uint16_t>(level, kLevelFull), GetMinimumLevel());
}

void CRVoxDE::WriteBusImage(uint32_t percent, uint32_t fadeSeconds)
{
    if (!IsLive() || HasFlag(Discovered)) {
        m_State = kLevelNotSent;
        NotifyObservers(kNotifyOutputChanged, 0);
        return;
    }
    m_State = 0;
    if (percent <= 100)
        SetCurrentLevel(static_cast<uint16_t>(PercentToLevel(percent)));
    auto* bus = dynamic_cast<IRVoxSubnet*>(GetParent());
    if (bus == nullptr)
        return;
    // The image holds percents in bytes: a special value would read as an unrelated level.
    if (percent > 100) {
        DIAG_LOG(kFeatureLevels, DL_DETAIL, 0, "CRVoxDE::WriteBusImage - %u is no output percent for %s\n",
                 static_cast<unsigned>(percent), GetNameAtAddress().c_str());
        return;
    }
    if (!bus->WriteOutputImage(GetID(), static_cast<uint8_t>(percent),
                               static_cast<uint8_t>(std::min<uint32_t>(fadeSeconds, 255))))
        ReportAssert(kModule, __LINE__);
}

void CRVoxDE::NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade, uint32_t firstCommand,
                                uint16_t scene)
{
    SetDriven(true);
    RefreshCurrentLevel();
    RefreshOutput();
    bool proportionChanged = false;
    if (level == kLevelLast) {
        DIAG_LOG(kFeatureLevels, DL_DETAIL, 0, "\x1b" "31mCRVoxDE::NativeDirectLevel() restoring level %u proportion %u\n",
                 static_cast<unsigned>(m_StoredLevel), static_cast<unsigned>(m_StoredProportion));
        SetTargetLevel(m_StoredLevel);
        SetProportion(m_StoredProportion);
        level = ScaleLevelByProportion(GetTargetLevel(), GetProportion());
        proportionChanged = true;
    } else if (GetProportion() != kProportionNeutral && level <= kLevelFull) {
        SetProportion(kProportionNeutral);
        level = ScaleLevelByProportion(GetTargetLevel(), kProportionNeutral);
        proportionChanged = true;
    }
    BoundSceneLevel(level);
    const uint32_t g = LevelToFadePercent(level);
    const uint32_t e = GetFadePercent();
    uint32_t d = 0;
    if (level != kLevelIgnore && (g != e || firstCommand == 1 || proportionChanged)) {
        const bool up = e < g;
        const uint32_t steps = up ? g - e : e - g;
        const uint32_t duration = fade == 0 ? 1 : fade;
        const uint32_t now = NowHundredths();
        m_Fade.flags = static_cast<uint8_t>(kFading | (up ? kUpwards : 0));
        m_Fade.totalSteps = steps;
        m_Fade.remainingSteps = steps;
        m_Fade.duration = duration;
        m_Fade.startTime = now;
        m_Fade.endTime = now + duration;
        d = std::min(duration, kEvenFadeLimit);
        const uint64_t portion = uint64_t{d} * steps;
        const auto k = duration <= kEvenFadeLimit ? steps : static_cast<uint32_t>(portion / duration);
        m_Fade.remainder = portion - uint64_t{k} * duration;
        m_Fade.remainingSteps -= k;
        StoreFadePercent(up ? e + k : e - k);
        if (level <= kLevelFull)
            SetCurrentLevel(level);
    }
    if (GetFadePercent() != e || proportionChanged)
        WriteBusImage(GetFadePercent(), d / 100);
    CDevice::NativeDirectLevel(level, colour, fade, firstCommand, scene);
}

bool CRVoxDE::ResendLevel(uint32_t fade)
{
    RefreshOutput();
    uint16_t level = ScaleLevelByProportion(GetTargetLevel(), GetProportion());
    BoundSceneLevel(level);
    if (level <= kLevelFull)
        SetCurrentLevel(level);
    const uint32_t percent = LevelToFadePercent(level);
    // The record follows what the bus was told, so the channel's level shows it.
    StoreFadePercent(percent);
    WriteBusImage(percent, fade / 100);
    return true;
}

bool CRVoxDE::ResendOutput(uint32_t fade)
{
    WriteBusImage(GetFadePercent(), fade / 100);
    return true;
}

bool CRVoxDE::ModifyProportion(int16_t step, uint32_t fade)
{
    const bool fading = RefreshOutput();
    if (step == 0 || GetTargetLevel() == 0)
        return fading ? ResendOutput(fade) : false;
    const int32_t proportion = GetProportion();
    if ((step > 0 && proportion >= kLevelFull) || (step < 0 && proportion == 0))
        return fading ? ResendOutput(fade) : false;
    if (step > 0)
        SetProportion(static_cast<uint16_t>(std::min<int32_t>(proportion + step, kLevelFull)));
    else
        SetProportion(static_cast<uint16_t>(std::max<int32_t>(proportion + step, 1)));
    return ResendLevel(fade);
}

bool CRVoxDE::DirectProportion(uint16_t proportion, uint32_t fade)
{
    const bool fading = RefreshOutput();
    if (GetTargetLevel() != 0 && proportion != GetProportion()) {
        SetProportion(proportion);
        return ResendLevel(fade);
    }
    return fading ? ResendOutput(fade) : false;
}

// ---- Readings -------------------------------------------------------------------------------

const CRVoxProductInfo* CRVoxDE::GetRVoxProduct() const
{
    return dynamic_cast<const CRVoxProductInfo*>(GetProductInfo());
}

const CRVoxProductInfo* CRVoxDE::LookupRVoxProductInfo(uint8_t code)
{
    const auto& products = GetNodeFactory().GetProducts();
    for (auto it = products.rbegin(); it != products.rend(); ++it) {
        const CEntity* entry = it->get();
        if (entry == nullptr)
            continue;
        if (entry->GetFamily() == kFamilyVariant) {
            ReportAssert("ProductInfo", __LINE__);
            continue;
        }
        if (entry->GetFamily() != kFamilyRVoxDevice)
            continue;
        const auto* unit = dynamic_cast<const CRVoxProductInfo*>(entry);
        if (unit == nullptr) {
            ReportAssert("StaticNodeData", __LINE__);
            continue;
        }
        if (unit->GetUnitTypeCode() == code)
            return unit;
    }
    ReportAssert("StaticNodeData", __LINE__);
    return nullptr;
}

uint32_t CRVoxDE::GetRVoxReading1() const
{
    const CRVoxProductInfo* product = GetRVoxProduct();
    const uint32_t raw = GetStatusByte(35);
    const int32_t kind = product != nullptr ? product->GetTempAlgorithm() : 0;
    if (raw == 0 || kind == 0)
        return kNoReading;
    // A raw value below the scale's zero is no temperature the unit can report.
    if (kind == 1)
        return raw < 81 ? 0 : static_cast<uint32_t>((raw - 81.0) / 1.58);
    if (kind == 2)
        return raw < 79 ? 0 : static_cast<uint32_t>((raw - 78.4) / 1.58);
    ReportAssert(kModule, __LINE__);
    return kNoReading;
}

uint32_t CRVoxDE::GetRVoxReading2() const
{
    const CRVoxProductInfo* product = GetRVoxProduct();
    const uint32_t raw = ReadStatusU16LowFirst(36);
    switch (product != nullptr ? product->GetVoltageAlgorithm() : 0) {
    case 0:
        return kNoReading;
    case 1:
        return raw * 24 / 256;
    case 2:
        return (raw * 23 + raw / 2) / 256;
    default:
        ReportAssert(kModule, __LINE__);
        return kNoReading;
    }
}

uint32_t CRVoxDE::GetRVoxReading3() const
{
    const CRVoxProductInfo* product = GetRVoxProduct();
    if (product == nullptr || !product->GetSupportsMainsFrequency())
        return kNoReading;
    const uint32_t raw = GetStatusByte(38);
    return raw == 0 ? 0 : 7200 / raw;
}

uint32_t CRVoxDE::GetRVoxReading4() const
{
    const CRVoxProductInfo* product = GetRVoxProduct();
    const uint32_t raw = ReadStatusU16LowFirst(33);
    switch (product != nullptr ? product->GetCurrentAlgorithm() : 0) {
    case 0:
        return kNoReading;
    case 1:
        return static_cast<uint32_t>(std::sqrt(static_cast<double>(raw)) * 10);
    case 2:
        return (GetStatusByte(34) & 0x2) != 0 ? kNoReading : uint32_t{GetStatusByte(33)} * 10;
    case 3:
        return raw;
    default:
        ReportAssert(kModule, __LINE__);
        return kNoReading;
    }
}

bool CRVoxDE::GetCurrentAmps(double& amps) const
{
    const CRVoxProductInfo* product = GetRVoxProduct();
    const uint32_t raw = ReadStatusU16LowFirst(33);
    switch (product != nullptr ? product->GetCurrentAlgorithm() : 0) {
    case 1:
        amps = std::sqrt(static_cast<double>(raw)) / 10;
        return true;
    case 2:
        if ((GetStatusByte(34) & 0x2) != 0)
            return false;
        amps = GetStatusByte(33) / 10.0;
        return true;
    case 3:
        amps = raw / 100.0;
        return true;
    default:
        return false;
    }
}

bool CRVoxDE::GetRVoxMode() const
{
    const CRVoxProductInfo* product = GetRVoxProduct();
    const int32_t kind = product != nullptr ? product->GetCurrentAlgorithm() : 0;
    return kind == 1 || kind == 3;
}

uint32_t CRVoxDE::GetLoadPowerQuarterWatts() const
{
    if (GetRVoxMode()) {
        const uint32_t volts = GetRVoxReading2();
        const uint32_t current = GetRVoxReading4();
        // A unit that gives no voltage or current gives no power.
        if (volts == kNoReading || current == kNoReading)
            return 0;
        return static_cast<uint32_t>(uint64_t{std::min<uint32_t>(volts, 230)} * current * GetParameterByte() / 2500);
    }
    return static_cast<uint32_t>(uint64_t{GetLoadRating()} * GetOutputLevelPercent() / 100);
}

bool CRVoxDE::GetPowerReading(uint32_t& quarterWatts) const
{
    if (IsLive() && IsMissing()) {
        quarterWatts = 0;
        return false;
    }
    quarterWatts = GetLoadPowerQuarterWatts();
    return true;
}

double CRVoxDE::GetLoadPower() const
{
    uint32_t quarterWatts = 0;
    return GetPowerReading(quarterWatts) ? quarterWatts * 0.25 : 0.0;
}

// ---- Field changes and messages -------------------------------------------------------------

void CRVoxDE::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                       uint16_t last)
{
    CDevice::SetField(result, n, source, notify, first, last);
    if (n != kStatusField || source == nullptr)
        return;
    if (m_PendingStatusWrites > 0)
        --m_PendingStatusWrites;
    const uint8_t reported = GetReportedUnitType();
    if (const CRVoxProductInfo* product = LookupRVoxProductInfo(reported)) {
        const uint32_t kind = GetSubFamily();
        const uint32_t productKind = product->GetProductId().GetSubFamily();
        if ((kind == kKindNone || kind == kKindAnyUnit) && kind != productKind) {
            SetSubFamily(productKind, true);
            const uint8_t code = product->GetUnitTypeCode();
            if (NodeData* data = GetNodeData()) {
                data->GetFieldData(kStatusField)[29] = code;
                data->SetFieldByte(kSettingsField, kUnitTypeByte, code, true);
            }
            if (code == 0)
                SetRawStatusFlags(static_cast<uint16_t>(GetRawStatusFlags() & ~(kFlagReporting | kFlagState08)));
        }
    } else {
        DIAG_LOG(kFeatureUnitTypes, DL_ERROR, 0, "CRVoxDE::SetField - LookupRVoxProductInfo failure R-VOX:%u @ %s",
                 static_cast<unsigned>(reported), GetAddressPath().c_str());
    }
    const uint32_t percent = GetOutputLevelPercent();
    if (percent <= 100)
        SetCurrentLevel(static_cast<uint16_t>(PercentToLevel(percent)));
}

void CRVoxDE::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
        CDevice::MessageIn(msg, replyBuffer);
        return;
    }
    const uint16_t command = msg.GetCommand();
    if (command < kFirstOwnCommand || command > kLastOwnCommand) {
        CDevice::MessageIn(msg, replyBuffer);
        return;
    }
    switch (command) {
    case SysXUIBrowseSet:
    case SysXUIBrowseFile:
    case SysXBrowseSetReply: {
        const uint32_t before = GetOutputLevelPercent();
        CXParent::MessageIn(msg, replyBuffer);
        const uint32_t mask = msg.GetOperation() & 0xFFFF;
        if (command == SysXUIBrowseFile && (mask & (1u << kSettingsField)) != 0) {
            if (NodeData* data = GetNodeData())
                data->GetFieldData(kStatusField)[29] = GetConfiguredUnitType();
        }
        if (GetOutputLevelPercent() != before)
            NotifyObservers(kNotifyOutputChanged, 0);
        NotifyObservers(ONT_UpdateNode, 0);
        return;
    }
    case SysXSendProtocolDirect: {
        DirectFrame& frame = m_DirectFrames[m_DirectFrameIndex];
        const uint8_t* payload = msg.GetPayload();
        frame.length = msg.GetPayloadSize();
        frame.word = 0;
        if (payload != nullptr)
            std::memcpy(&frame.word, payload, std::min<size_t>(frame.length, sizeof(frame.word)));
        // Kept all the same: the ring is a record of what was sent.
        if (frame.length != 4)
            ReportAssert(kModule, __LINE__);
        m_DirectFrameIndex = (m_DirectFrameIndex + 1) % kDirectFrames;
        return;
    }
    default:
        CDevice::MessageIn(msg, replyBuffer);
        return;
    }
}

void CRVoxDE::ApplyPendingChanges()
{
    MarkFieldsChanged(1u << kSceneField);
    CXNode::ApplyPendingChanges();
}

bool CRVoxDE::IsPowerSupply() const
{
    const uint32_t kind = GetSubFamily();
    if (IsMissing() || kind == kKindRelayUnit || kind == kKindNone)
        return !HasFlag(Live);
    return true;
}

bool CRVoxDE::IsBusy() const
{
    if (IsLocalNodeLive() && GetApplicationState().GetApplicationMode() != 0)
        return false;
    return !(IsLive() || GetMatchedNode() != nullptr);
}

void CRVoxDE::Save(IRecordWriter* fileManager)
{
    // An empty channel is no part of the design.
    if (GetSubFamily() == kKindNone)
        return;
    CXNode::Save(fileManager);
}

// ---- Text-protocol queries ------------------------------------------------------------------

uint32_t CRVoxDE::GetBrenikNetDeviceType() const
{
    return uint32_t{GetUnitType()} * 256 + kRVoxDeviceType;
}

bool CRVoxDE::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t capacity = replyLength;
    const uint32_t replySize = BrenikNetMsg::GetReplySize(query);
    uint32_t word = 0;
    switch (query.GetCommand()) {
    case kQueryDeviceType:
        return AnswerDeviceTypeQuery(query, reply, replyLength);
    case kQueryLoadLevel: {
        if (!IsLoadDevice())
            return false;
        if (!ReadReplyWord(reply, capacity, word))
            return false;
        const uint16_t level = GetCurrentLevel();
        uint32_t answer = level > kLevelFull ? level : (uint32_t{level} + 256) / kLevelsPerPercent;
        if (level <= kLevelFull && answer != 0 && answer < GetMinimumPercent())
            answer |= kBelowMinimumBit;
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "SAV_QueryLoadLevel: qReply.Word (%u)", answer);
        WriteReplyWord(reply, answer);
        replyLength = replySize;
        return true;
    }
    case kQueryGroupNumberOfLoads:
    case kQueryNumberOfLoads: {
        const bool counts = HasSpecialChannel();
        if (!AnswerNumberOfLoadsQuery(query, reply, replyLength, counts, word))
            return false;
        if (counts)
            DIAG_LOG(kFeatureQueries, DL_DETAIL, 0,
                     "CRVoxDE::ServiceBrenikNetQuery - SAV_QueryNumLoads - qReply.Word: %u\n", word);
        return true;
    }
    default:
        return CDevice::ServiceBrenikNetQuery(query, reply, replyLength);
    }
}
