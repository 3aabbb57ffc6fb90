/*
 * Gives devices their common behaviour: scene levels and level parameters kept in node data
 * fields, group memberships kept in the first variable-length field, and two timers for panel
 * keys. A scene word is split into group and scene index, the index leads to a stored or computed
 * level, and for output the target level is scaled by the proportion and then limited. Target
 * level and proportion live in a level pair that must be bound to the node data before it holds
 * anything. Timer expiries arrive on another thread, so the timer code takes the global lock and
 * checks that the device is still alive before using it.
 */
#include "devices/Device.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "devices/KeyBase.h"
#include "devices/ProvisionalDevice.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "devices/GroupsField.h"
#include "model/ApplicationState.h"
#include "model/ChannelFilter.h"
#include "model/DefaultSceneLevels.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/VarLenFields.h"
#include "model/records/ProductInfo.h"
#include "model/u32xMemb.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "model/queue/XQueue.h"
#include "platform/TimerService.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "Device.cpp";
// Operations only a subclass implements report against the class header.
constexpr const char* kHeader = "Device.h";

// The start value has the scene byte 0xFF, which IsAddressedByGroup refuses, so
// SetPendingSceneIfSelected changes nothing until a scene view has been set.
std::atomic<uint32_t> g_CurrentViewScene{0xFFFFFFFF};
// While this is null, DeleteChildUsingIndex deletes a key without a release step.
std::atomic<KeyGroupReleaser> g_KeyGroupReleaser{nullptr};

} // namespace

// ---- Construction ---------------------------------------------------------------------------

CDevice::CDevice(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXParent(productId, id, productInfo)
{
    // The base constructor may have set a list already; only a device without one gets a new list
    // here, so existing children are not dropped.
    if (GetChildList() == nullptr)
        SetChildList(std::make_unique<CNodeVector>());
}

CDevice::~CDevice()
{
    // A timer may be due while the device goes: its expiry finds no timer of
    // the device current and does nothing.
    if (m_KeyTimerId != 0 || m_PollTimerId != 0) {
        // The expiry callback takes this same lock, so it cannot read the timer ids while they are
        // being cancelled and cleared.
        CCSLockGuard system(&GetGlobalLock(), "CDevice::~CDevice");
        for (uint64_t* id : {&m_KeyTimerId, &m_PollTimerId}) {
            if (*id != 0)
                platform::GetTimerService().Cancel(*id);
            *id = 0;
        }
        m_KeyTimersPending = 0;
    }
    ReleaseHeldKey();
}

// ---- Process-wide hooks ---------------------------------------------------------------------

uint32_t GetCurrentViewScene()
{
    // Relaxed order makes the word itself atomic but orders no other memory with it, so a reader
    // must not conclude from a new value that other data is up to date.
    return g_CurrentViewScene.load(std::memory_order_relaxed);
}

void SetCurrentViewScene(uint32_t sceneWord)
{
    g_CurrentViewScene.store(sceneWord, std::memory_order_relaxed);
}

void SetKeyGroupReleaser(KeyGroupReleaser releaser)
{
    g_KeyGroupReleaser.store(releaser);
}

namespace {

CXNode* MakeProvisionalDevice(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    const char* nodeClass = nullptr;
    const NodeLayout* layout = nullptr;
    if (!GetNodeClassShape(subFamily, nodeClass, layout) || !IsNodeClassInfo(subFamily, info))
        return nullptr;
    // The layout is compared by address, so only these two shared layout objects mark a load; a
    // copy with equal contents would not.
    const bool load = layout == &kLoadIntDELayout || layout == &kDaliColourDELayout;
    return new CProvisionalDevice(subFamily, id, info, *layout, nodeClass, load);
}

// A device class's name ends in "DE" (the DDP control device's in "DE_DDP").
bool IsDeviceClassName(const char* name)
{
    const std::string text(name);
    return text.ends_with("DE") || text.ends_with("DE_DDP");
}

} // namespace

void RegisterDeviceNodeClass(CNodeFactory& factory)
{
    for (uint32_t subFamily = 0; subFamily < CNodeFactory::kSubFamilyLimit; ++subFamily) {
        const char* nodeClass = nullptr;
        const NodeLayout* layout = nullptr;
        if (GetNodeClassShape(subFamily, nodeClass, layout) && IsDeviceClassName(nodeClass))
            factory.RegisterConstructor(subFamily, &MakeProvisionalDevice);
    }
}

// ---- Level maths ----------------------------------------------------------------------------

uint32_t CDevice::LevelToPercent(uint32_t level) const
{
    // The division rounds down, so a trip to percent and back loses the part below one percent.
    // Values above full are special values and pass through unchanged.
    return level <= kLevelFull ? level / kLevelsPerPercent : level;
}

uint32_t CDevice::PercentToLevel(uint32_t percent) const
{
    return percent <= 100 ? percent * kLevelsPerPercent : percent;
}

uint32_t CDevice::GetCurrentLevelPercent() const
{
    const uint16_t level = GetCurrentLevel();
    return level <= kLevelFull ? (level / kLevelsPerPercent) & 0x7F : level;
}

uint16_t CDevice::ScaleLevelByProportion(uint16_t level, uint16_t proportion)
{
    // The high byte is the percentage: 0x3200 is 50 and takes level 1000 to 500, while 0x64xx
    // leaves the level alone. The low byte matters only in the test for a non-zero proportion
    // below.
    const uint32_t p = proportion >> 8;
    if (level == 0 || p == 100)
        return level;
    if (p < 100) {
        // The product is formed in 32 bits because level times percentage overflows 16. Level 50
        // at 1 percent divides down to 0 and is lifted to 1.
        uint32_t scaled = uint32_t{level} * p / 100;
        // A non-zero proportion never turns a lit level off.
        if (scaled == 0 && proportion != 0)
            scaled = 1;
        return static_cast<uint16_t>(scaled);
    }
    // Full and the special values above it stay as they are, which also keeps the subtraction from
    // full below from wrapping round.
    if (level >= kLevelFull)
        return level;
    // Above 100 the level moves towards full: 200 is full for every level.
    // A proportion word beyond 200 is held at 200, so the result stays a level.
    const uint32_t above = std::min<uint32_t>(p, 200);
    // The distance to full shrinks in proportion: at 150 half of it is left, at 125 three
    // quarters, and at 200 nothing.
    return static_cast<uint16_t>(kLevelFull - (uint32_t{kLevelFull} - level) * (200 - above) / 100);
}

uint16_t CDevice::GetScaledTargetLevel() const
{
    return ScaleLevelByProportion(GetTargetLevel(), GetProportion());
}

namespace {

// Log lines show a level as a percentage; special values as they are.
uint32_t LoggedPercent(uint32_t level)
{
    return level <= CDevice::kLevelFull ? level >> 9 : level;
}

} // namespace

// Applies the limits in a fixed order: temporary minimum, stored maximum, temporary maximum,
// temporary scaling, stored minimum. The result is true when a temporary minimum raised the level,
// or when an active temporary maximum or scaling was reached, even if it left the level as it was.
// The stored limits change the level but return false, so a caller must read the level and not
// take false as unchanged.
bool CDevice::BoundSceneLevel(uint16_t& level) const
{
    if (level > kLevelFull)
        return false;
    if (IsTemporaryAbsoluteMinActive()) {
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "CDevice::BoundSceneLevel() checking against temporary min\n");
        // This comparison comes before the test for 0, so an active temporary minimum above 0
        // raises an off level too.
        const uint32_t minimum = GetTemporaryAbsoluteMinLevel();
        if (level < minimum) {
            DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "CDevice::BoundSceneLevel() %d limited to %d by temporary min\n",
                     static_cast<int>(LoggedPercent(level)), static_cast<int>(LoggedPercent(minimum)));
            level = static_cast<uint16_t>(minimum);
            return true;
        }
    }
    // From here on off stays off; without this exit the stored minimum at the end would switch the
    // load on.
    if (level == 0)
        return false;
    // An entry that cannot be read comes back as 0xFFFF, which no level up to full exceeds, so it
    // sets no maximum.
    const uint16_t maximum = ReadSceneEntry(kSceneMax);
    if (level > maximum) {
        level = maximum;
        return false;
    }
    // With a temporary minimum active, the temporary maximum, the scaling and the stored minimum
    // are not consulted.
    if (IsTemporaryAbsoluteMinActive())
        return false;
    if (IsTemporaryAbsoluteMaxActive()) {
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "CDevice::BoundSceneLevel() checking against temporary max\n");
        const uint32_t temporaryMax = GetTemporaryAbsoluteMaxLevel();
        if (level > temporaryMax) {
            DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "CDevice::BoundSceneLevel() %d limited to %d by temporary max\n",
                     static_cast<int>(LoggedPercent(level)), static_cast<int>(LoggedPercent(temporaryMax)));
            level = static_cast<uint16_t>(temporaryMax);
        }
        return true;
    }
    if (IsTemporaryScalingActive()) {
        const uint32_t lowerBound = GetTemporaryScalingLowerBound();
        // A level at or under the lower bound is left alone, so the bound never raises a level
        // that was already below it.
        if (level <= lowerBound)
            return true;
        const uint32_t scaling = GetTemporaryScalingPercentage();
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "CDevice::BoundSceneLevel() scaling by %2.1f%%\n",
                 static_cast<double>(scaling) / kLevelsPerPercent);
        // The scaling is itself given on the level scale, with kLevelFull as 100 percent: a value
        // of half of kLevelFull halves the level. A result that falls under the lower bound is
        // lifted back to it.
        uint32_t scaled = uint32_t{level} * scaling / kLevelFull;
        if (scaled < lowerBound) {
            DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                     "CDevice::BoundSceneLevel() %d limited to %d by scaled lower bound\n",
                     static_cast<int>(LoggedPercent(scaled)), static_cast<int>(LoggedPercent(lowerBound)));
            scaled = lowerBound;
        }
        level = static_cast<uint16_t>(std::min<uint32_t>(scaled, 0xFFFF));
        return true;
    }
    // An entry that holds no plain level (a new table's "ignore") sets no minimum.
    const uint16_t minimum = ReadSceneEntry(kSceneMin);
    if (minimum <= kLevelFull && level < minimum)
        level = minimum;
    return false;
}

// ---- Scene table ----------------------------------------------------------------------------

uint16_t CDevice::ReadSceneEntry(unsigned index) const
{
    const NodeData* data = GetNodeData();
    // Entries are two bytes wide, so index 7 needs a field of at least 16 bytes. A missing or
    // shorter field is reported and read as 0xFFFF.
    if (data == nullptr || data->GetFieldLength(kSceneField) < (index + 1) * 2) {
        ReportAssert("NodeData.cpp", __LINE__);
        return 0xFFFF;
    }
    return data->GetFieldU16(kSceneField, index);
}

// Only the ordinary scenes and the named special entries are read from the table. Off is a fixed
// 0, the two last-level indices give kLevelLast, and the two percent ranges compute the level from
// the distance to their start, so kScenePercentFirst + 30 means 30 percent. Any other index gives
// kLevelIgnore. The colour argument is not written.
void CDevice::GetSceneLevel(uint16_t& level, uint32_t index, ColourValue& /*colour*/) const
{
    if (index < kOrdinaryScenes || index == kSceneMin || index == kSceneMax || index == kScenePowerOn ||
        index == kSceneSystemFail || index == kSceneStored)
        level = ReadSceneEntry(index);
    else if (index == kSceneOff)
        level = 0;
    else if (index == kSceneLastLevel1 || index == kSceneLastLevel2)
        level = kLevelLast;
    else if (index >= kScenePercentFirst && index < kScenePercentSecond)
        level = static_cast<uint16_t>((index - kScenePercentFirst) * kLevelsPerPercent);
    else if (index >= kScenePercentSecond && index <= kScenePercentEnd)
        level = static_cast<uint16_t>((index - kScenePercentSecond) * kLevelsPerPercent);
    else
        level = kLevelIgnore;
}

void CDevice::GetSceneColour(ColourValue& colour, uint32_t /*sceneWord*/) const
{
    colour = ColourValue();
}

uint16_t CDevice::GetSceneLevelForMessage(uint32_t sceneWord, ColourValue& colour) const
{
    uint16_t level = kLevelIgnore;
    // The scene index is the second lowest byte and the group the upper half: 0x00030500 names
    // scene 5 of group 3.
    GetSceneLevel(level, (sceneWord >> 8) & 0xFF, colour);
    return level;
}

bool CDevice::IsAddressedByGroup(uint32_t sceneWord) const
{
    if (!IsInGroupOrBroadcast(sceneWord >> 16))
        return false;
    // A scene byte of 0xFF names no scene, so the word addresses nobody even when the group
    // matches.
    return ((sceneWord >> 8) & 0xFF) != 0xFF;
}

uint16_t CDevice::ProcessSceneMessage(uint32_t sceneWord, ColourValue& colour) const
{
    // A discovered device without the load flag answers 0xFFFE in place of a scene level, unless
    // it is missing; then its table is read like that of a load.
    if (HasFlag(Discovered) && !HasFlag(LoadDevice) && !IsDeviceMissing())
        return 0xFFFE;
    return GetSceneLevelForMessage(sceneWord, colour);
}

bool CDevice::StoreSpecialSceneLevel(uint32_t index, uint16_t level)
{
    // The index goes into the scene byte. The store functions that use this helper pass false for
    // sending, whereas SetMinLevel and SetMaxLevel leave that choice to the caller.
    return StoreSceneLevel((index << 8) | 0xFF, level, nullptr, false);
}

bool CDevice::StoreOffLevel(uint16_t level) { return StoreSpecialSceneLevel(kSceneOff, level); }
bool CDevice::StoreMinLevel(uint16_t level) { return StoreSpecialSceneLevel(kSceneMin, level); }
bool CDevice::StoreMaxLevel(uint16_t level) { return StoreSpecialSceneLevel(kSceneMax, level); }
bool CDevice::StorePowerOnLevel(uint16_t level) { return StoreSpecialSceneLevel(kScenePowerOn, level); }
bool CDevice::StoreSystemFailLevel(uint16_t level) { return StoreSpecialSceneLevel(kSceneSystemFail, level); }

uint16_t CDevice::GetMinLevel() const { return ReadSceneEntry(kSceneMin); }
uint16_t CDevice::GetMaxLevel() const { return ReadSceneEntry(kSceneMax); }
uint16_t CDevice::ReadMinLevel() const { return ReadSceneEntry(kSceneMin); }
uint16_t CDevice::ReadMaxLevel() const { return ReadSceneEntry(kSceneMax); }
uint16_t CDevice::ReadPowerOnLevel() const { return ReadSceneEntry(kScenePowerOn); }
uint16_t CDevice::ReadSystemFailLevel() const { return ReadSceneEntry(kSceneSystemFail); }

bool CDevice::SetMinLevel(uint16_t level, bool send)
{
    return StoreSceneLevel(kSceneMin << 8, level, nullptr, send);
}

bool CDevice::SetMaxLevel(uint16_t level, bool send)
{
    return StoreSceneLevel(kSceneMax << 8, level, nullptr, send);
}

// ---- Levels ---------------------------------------------------------------------------------

void CDevice::SetCurrentLevel(uint16_t level)
{
    if (level > kLevelFull) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Observers hear of real changes only; setting the same level again ends here.
    if (level == m_CurrentLevel)
        return;
    m_CurrentLevel = level;
    NotifyObservers(kNotifyLevel, 0);
}

uint16_t CDevice::RememberCurrentLevel()
{
    m_RememberedLevel = GetCurrentLevel();
    return m_RememberedLevel;
}

void CDevice::SetTargetLevel(uint16_t level)
{
    // Special values above full and devices without a bound level pair are passed over silently,
    // so the previous target stays.
    if (level > kLevelFull || m_pLevelPair == nullptr)
        return;
    // The bytes are stored high first whatever the host's byte order: level 0x1234 is kept as
    // 0x12, 0x34. GetTargetLevel puts them together the same way.
    m_pLevelPair->target[0] = static_cast<uint8_t>(level >> 8);
    m_pLevelPair->target[1] = static_cast<uint8_t>(level);
}

uint16_t CDevice::GetTargetLevel() const
{
    if (m_pLevelPair == nullptr)
        return 0;
    return static_cast<uint16_t>((m_pLevelPair->target[0] << 8) | m_pLevelPair->target[1]);
}

void CDevice::RefreshCurrentLevel()
{
    m_LastReportedLevel = GetCurrentLevel();
}

bool CDevice::RefreshIfChanged()
{
    if (!IsLoadDevice())
        return false;
    // Either a level that differs from the last reported one or a changed node status counts.
    // RefreshCurrentLevel then records the level, so the same level difference is reported once.
    if (GetCurrentLevel() == m_LastReportedLevel && !HasNodeStatusChanged())
        return false;
    RefreshCurrentLevel();
    return true;
}

uint32_t CDevice::GetCurrentLevelField() const
{
    ColourValue none;
    // This sends a message although the method is const: the level saved by RememberCurrentLevel
    // goes out with a fade value of 15. The result is 1 when SendLevel succeeded, otherwise 0.
    return const_cast<CDevice*>(this)->SendLevel(m_RememberedLevel, none, 15) ? 1 : 0;
}

bool CDevice::SendLevel(uint16_t level, const ColourValue& colour, uint32_t fade)
{
    const uint8_t kind = colour.GetKind();
    // A value above kLevelLast is sent only together with an xy or colour temperature value;
    // without one there would be nothing to carry out.
    if (level > kLevelLast && kind != kColourXY && kind != kColourTemperature)
        return false;
    SysXMsgBuffer buffer{};
    // The address has to be in the buffer before ChangeTree takes the message from it; the
    // operation and its data are added after that.
    BuildAddressEx(buffer.data(), nullptr, false);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    msg.AddOperation(SysXMakeOperation(SysXDirectLevelLastTP, level));
    // A fade of 0xFFFFFFFF means that none was given, and the message then carries no fade data.
    if (fade != 0xFFFFFFFF)
        msg.AddOperationData(fade);
    if (colour.GetWord() != 0)
        msg.SetPayload(&colour, sizeof(colour));
    return SendToTransport(msg, 7);
}

void CDevice::NotifyLevelChanged()
{
    NotifyObservers(kNotifyOutput, 0);
    const CApplicationState& state = GetApplicationState();
    if (state.GetStandAlone() == 1 && state.GetStartUpMode() == 5)
        GetDeviceTypeText();
}

// ---- Operations only a subclass implements ---------------------------------------------------

void CDevice::SetUpScenesGroupsAndLevelPair()
{
    // The node data and the variable-length fields must exist before this call, as neither pointer
    // is tested. The groups field has to be the first one added, because GetGroupMembership looks
    // at index 0 only.
    NodeData* data = GetNodeData();
    std::memcpy(data->GetFieldData(kSceneField), kInitialSceneLevels.data(), sizeof(kInitialSceneLevels));
    GetVarLenFields()->AddField(new CGroupsField(this));
    GetVarLenFields()->SetNode(this);
    // The pair is a view into the node data and not a copy: SetTargetLevel and
    // SetLevelPairProportion change the field's bytes directly, without the notifications that
    // SetField gives.
    BindLevelPair(reinterpret_cast<LevelPair*>(data->GetFieldData(kLevelPairField)));
}

void CDevice::NativeDirectLevel(uint16_t /*level*/, const ColourValue& /*colour*/, uint32_t /*fade*/,
                                uint32_t /*firstCommand*/, uint16_t /*scene*/)
{
    // Devices that are no load ignore a direct level; a load that ends up here lacks its own
    // implementation, which is reported.
    if (!IsLoadDevice())
        ReportAssert(kModule, __LINE__);
}

uint16_t CDevice::LevelPairProportion() const
{
    if (m_pLevelPair == nullptr)
        return kProportionNeutral;
    return static_cast<uint16_t>((m_pLevelPair->proportion[0] << 8) | m_pLevelPair->proportion[1]);
}

void CDevice::SetLevelPairProportion(uint16_t proportion)
{
    if (m_pLevelPair == nullptr)
        return;
    m_pLevelPair->proportion[0] = static_cast<uint8_t>(proportion >> 8);
    m_pLevelPair->proportion[1] = static_cast<uint8_t>(proportion);
}

uint32_t CDevice::ProportionedOutputLevel() const
{
    // Scaling comes before limiting, so a proportion cannot push the output past the limits. The
    // result of BoundSceneLevel is not needed, since it changes the level in place.
    uint16_t level = ScaleLevelByProportion(GetTargetLevel(), GetProportion());
    BoundSceneLevel(level);
    return level;
}

uint32_t CDevice::GetCurrentOutputLevelSysX() const
{
    DIAG_LOG(kFeatureProportion, DL_DETAIL, 0, "GetCurrentOutputLevelSysX - Should be overidden in the derived class %s\n",
             GetName(0).c_str());
    return 0;
}

bool CDevice::ModifyProportion(int16_t /*step*/, uint32_t /*fade*/)
{
    DIAG_LOG(kFeatureProportion, DL_DETAIL, 0, "ModifyProportion - Should be overidden in the derived class %s\n",
             GetName(0).c_str());
    return false;
}

bool CDevice::RequestModifyProportion(int16_t step, uint32_t fade)
{
    return ModifyProportion(step, fade);
}

bool CDevice::DirectProportion(uint16_t /*proportion*/, uint32_t /*fade*/)
{
    DIAG_LOG(kFeatureProportion, DL_DETAIL, 0, "DirectProportion - Should be overidden in the derived class %s\n",
             GetName(0).c_str());
    return false;
}

void CDevice::SetInputValue(uint32_t /*input*/, uint32_t /*value*/)
{
    ReportAssert(kModule, __LINE__);
}

void CDevice::SetDaliGroupWord(uint16_t /*word*/)
{
    ReportAssert(kHeader, __LINE__);
}

bool CDevice::GetRVoxMode() const
{
    ReportAssert(kHeader, __LINE__);
    return false;
}

void CDevice::GetColourPoint(ColourValue& colour) const
{
    colour = ColourValue();
}

uint32_t CDevice::GetCurrentConsumption() const
{
    if (IsDeviceMissing())
        return 0;
    const auto* info = dynamic_cast<const CProductInfo*>(GetProductInfo());
    if (info == nullptr) {
        ReportAssert(kHeader, __LINE__);
        return 0;
    }
    const double current = info->GetBusCurrent();
    // A record without a channel count counts as one channel rather than dividing by zero.
    const double count = info->GetChannelCount() != 0 ? info->GetChannelCount() : 1.0;
    // The product's current is shared out over its channels and multiplied by 100: 12.5 over 4
    // channels is 3.125 and gives 312, the fraction being cut off.
    const double value = current / count * 100.0;
    // Written as a negated comparison, the test also catches a value that is not a number, for
    // which every ordinary comparison is false.
    if (!(value > 0.0))
        return 0;
    // Converting a double beyond the 32-bit range is undefined in C++, so large values are held at
    // the maximum before the cast.
    return value >= 4294967295.0 ? 0xFFFFFFFF : static_cast<uint32_t>(value);
}

void CDevice::GetProductSubFamily(uint8_t (&word)[2]) const
{
    const auto* info = dynamic_cast<const CProductInfo*>(GetProductInfo());
    uint16_t value = 0;
    if (info == nullptr)
        ReportAssert(kHeader, __LINE__);
    else
        value = info->GetChannelCount();
    // What the two bytes receive is the product's channel count, high byte first: 4 channels give
    // 0x00, 0x04. Without a product record both are 0.
    word[0] = static_cast<uint8_t>(value >> 8);
    word[1] = static_cast<uint8_t>(value);
}

// ---- Level parameters (field 12) -------------------------------------------------------------

uint32_t CDevice::GetLevelParameter(unsigned word) const
{
    // The words from kTempAbsMinWord on exist only for devices with level parameters and read as 0
    // elsewhere; the words before it are read for every device.
    if (word >= kTempAbsMinWord && !HasLevelParameters())
        return 0;
    const NodeData* data = GetNodeData();
    if (data == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    return data->GetFieldU32(kLevelParameterField, word);
}

bool CDevice::SetLevelParameter(unsigned word, uint32_t value, bool send)
{
    NodeData* data = GetNodeData();
    // Each parameter is four bytes wide, so word 3 needs a field of at least 16 bytes; a shorter
    // one is reported and nothing is written.
    if (data == nullptr || data->GetFieldLength(kLevelParameterField) < (word + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return data->SetFieldU32(kLevelParameterField, word, value, send) != 0;
}

uint32_t CDevice::GetLoadRating() const { return GetLevelParameter(kLoadRatingWord); }
uint32_t CDevice::GetParameterByte() const { return GetLevelParameter(kParameterByteWord); }
uint32_t CDevice::GetParameterRangeLower() const { return GetLevelParameter(kRangeLowerWord); }
uint32_t CDevice::GetParameterRangeUpper() const { return GetLevelParameter(kRangeUpperWord); }
uint32_t CDevice::GetTemporaryAbsoluteMinLevel() const { return GetLevelParameter(kTempAbsMinWord); }
uint32_t CDevice::GetTemporaryAbsoluteMaxLevel() const { return GetLevelParameter(kTempAbsMaxWord); }
uint32_t CDevice::GetTemporaryScalingPercentage() const { return GetLevelParameter(kTempScalingWord); }
uint32_t CDevice::GetTemporaryScalingLowerBound() const { return GetLevelParameter(kTempScalingLowerBoundWord); }

bool CDevice::SetLoadRating(uint32_t value, bool send)
{
    return SetLevelParameter(kLoadRatingWord, value, send);
}

bool CDevice::SetParameterByte(uint32_t value, bool send)
{
    return SetLevelParameter(kParameterByteWord, std::min(value, kParameterByteMax), send);
}

bool CDevice::SetParameterRangeLower(uint32_t value, bool send)
{
    value = std::min(value, kRangeValueMax);
    // Raising the lower value of a range 10 to 20 to 25 moves the upper value to 25 as well,
    // provided the maximum allows 25.
    bool changed = SetLevelParameter(kRangeLowerWord, value, send);
    // The pair stays in order: the upper value follows a lower one above it.
    if (GetParameterRangeUpper() < value)
        changed = SetLevelParameter(kRangeUpperWord, value, send) || changed;
    return changed;
}

bool CDevice::SetParameterRangeUpper(uint32_t value, bool send)
{
    value = std::min(value, kRangeValueMax);
    bool changed = SetLevelParameter(kRangeUpperWord, value, send);
    // The write stands first in the expression on purpose of order: after an already true changed,
    // the other way round would skip it and leave the range reversed.
    if (GetParameterRangeLower() > value)
        changed = SetLevelParameter(kRangeLowerWord, value, send) || changed;
    return changed;
}

bool CDevice::SetTemporaryAbsoluteMinLevel(uint32_t level, bool send)
{
    // Values under the level limit are refused, not raised to it, so the earlier minimum stays in
    // force.
    if (!HasLevelParameters() || level < GetLevelLimit())
        return false;
    return SetLevelParameter(kTempAbsMinWord, level, send);
}

bool CDevice::SetTemporaryAbsoluteMaxLevel(uint32_t level, bool send)
{
    if (!HasLevelParameters())
        return false;
    return SetLevelParameter(kTempAbsMaxWord, level, send);
}

bool CDevice::SetTemporaryScalingPercentage(uint32_t value, bool send)
{
    if (!HasLevelParameters() || value < GetLevelLimit())
        return false;
    return SetLevelParameter(kTempScalingWord, value, send);
}

bool CDevice::SetTemporaryScalingLowerBound(uint32_t value, bool send)
{
    if (!HasLevelParameters())
        return false;
    return SetLevelParameter(kTempScalingLowerBoundWord, value, send);
}

namespace {

bool SwitchState(uint8_t& state, bool on)
{
    const uint8_t wanted = on ? 1 : 0;
    // The result tells whether the state really switched, so asking twice for the same state gives
    // true at most once.
    if (state == wanted)
        return false;
    state = wanted;
    return true;
}

} // namespace

bool CDevice::SetTemporaryAbsoluteMin(bool on)
{
    // The test comes first, so on a device without level parameters the state is not touched and
    // the answer is false.
    return HasLevelParameters() && SwitchState(m_TempAbsMinActive, on);
}

bool CDevice::SetTemporaryAbsoluteMax(bool on)
{
    return HasLevelParameters() && SwitchState(m_TempAbsMaxActive, on);
}

bool CDevice::SetTemporaryScaling(bool on)
{
    return HasLevelParameters() && SwitchState(m_TempScalingActive, on);
}

// ---- Pending scene --------------------------------------------------------------------------

void CDevice::GetPendingScene(uint16_t& level, ColourValue& /*colour*/) const
{
    // Only the level is kept in this class; the caller's colour is left as it was passed in.
    level = m_PendingSceneLevel;
}

uint16_t CDevice::GetPendingSceneLevel() const
{
    uint16_t level = kNoPendingScene;
    ColourValue colour;
    GetPendingScene(level, colour);
    return level;
}

bool CDevice::SetPendingScene(uint16_t level, const ColourValue& /*colour*/)
{
    if (level == m_PendingSceneLevel)
        return false;
    m_PendingSceneLevel = level;
    NotifyObservers(kNotifyLevel, 0);
    return true;
}

bool CDevice::SetPendingSceneIfSelected(uint16_t level, const ColourValue& colour)
{
    // The level is kept only when the device is in the group of the scene now on view, so a caller
    // can offer it to many devices and just the members take it.
    if (!IsAddressedByGroup(GetCurrentViewScene()))
        return false;
    return SetPendingScene(level, colour);
}

uint16_t CDevice::GetCurrentLevelAndColour(ColourValue& colour) const
{
    GetColourPoint(colour);
    return GetCurrentLevel();
}

namespace {

// The scene word names the scene the scene views show: same group and scene byte.
bool IsCurrentViewScene(uint32_t sceneWord)
{
    const uint32_t current = GetCurrentViewScene();
    // The low byte plays no part: 0x00030500 and 0x000305FF are the same scene for this test.
    return (current >> 16) == (sceneWord >> 16) && ((current >> 8) & 0xFF) == ((sceneWord >> 8) & 0xFF);
}

} // namespace

uint16_t CDevice::GetDisplaySceneLevel(uint32_t sceneWord, ColourValue& colour) const
{
    colour = ColourValue();
    if (IsCurrentViewScene(sceneWord)) {
        uint16_t pending = kNoPendingScene;
        ColourValue pendingColour;
        GetPendingScene(pending, pendingColour);
        // For display a pending level counts only together with a colour; GetEditSceneLevel below
        // accepts it without one.
        if (pending != kNoPendingScene && pendingColour.GetKind() != kColourNone) {
            colour = pendingColour;
            return pending;
        }
    }
    return ProcessSceneMessage(sceneWord, colour);
}

uint16_t CDevice::GetEditSceneLevel(uint32_t sceneWord, ColourValue& colour, bool skipPending) const
{
    if (!skipPending && IsCurrentViewScene(sceneWord)) {
        uint16_t pending = kNoPendingScene;
        GetPendingScene(pending, colour);
        // The comparison includes kLevelIgnore, so an edit that sets the scene to ignore is shown
        // as such and does not fall back to the stored level.
        if (pending <= kLevelIgnore)
            return pending;
    }
    return ProcessSceneMessage(sceneWord, colour);
}

// ---- Defaults -------------------------------------------------------------------------------

void CDevice::SetDefaults(uint32_t /*flags*/)
{
    // The pending level is cleared for every device; the tables and parameters below are filled
    // only for a load in start-up mode 5.
    m_PendingSceneLevel = kNoPendingScene;
    if (GetApplicationState().GetStartUpMode() != 5 || !IsLoadDevice())
        return;
    SetSceneLevelLow(kScenePowerOn, kLevelFull, nullptr, false);
    StoreOffLevel(0);
    StoreMinLevel(GetMinimumLevel());
    // Maximum and power-on straight into the field, as a new device holds them.
    if (NodeData* data = GetNodeData()) {
        const uint8_t full[2] = {static_cast<uint8_t>(kLevelFull >> 8), static_cast<uint8_t>(kLevelFull & 0xFF)};
        data->SetFieldBytes(kSceneField, kSceneMax, full, false, 2);
        data->SetFieldBytes(kSceneField, kScenePowerOn, full, false, 2);
    }
    StoreSystemFailLevel(kLevelFull);

    ColourValue ignore;
    ignore.SetWord(kColourIgnore);
    // The word addresses group 0xFFFF with the index in the scene byte, so index 5 becomes
    // 0xFFFF05FF. The stored colour is the ignore value for each of these scenes.
    auto storeScene = [&](uint32_t index, uint16_t level) {
        StoreSceneLevel((0xFFFFu << 16) | (index << 8) | 0xFF, level, &ignore, false);
    };
    if (GetSubFamily() == kBlindsControllerSubFamily) {
        DIAG_LOG(kFeatureDefaults, DL_DETAIL, 0, "CDevice::SetDefaults() sub-family %u\n",
                 static_cast<unsigned>(kBlindsControllerSubFamily));
        // A blind: eight steps from open to nearly closed.
        for (uint32_t index = 0; index < 8; ++index)
            storeScene(index, static_cast<uint16_t>(kLevelFull - index * 6400));
        // Scene 0 is full and each next scene lies 6400 lower, so scene 3 is 19200 below full.
        // Scenes 9 to 13 and 15 are not written for a blind.
        storeScene(8, 0);
        storeScene(14, 0);
    } else {
        DIAG_LOG(kFeatureDefaults, DL_DETAIL, 0, "CDevice::SetDefaults()\n");
        // At 512 levels a percent, the step LoggedPercent uses, these are 100, 75, 50, 25, 10, 5,
        // 0.5 and 0 percent. Scenes 8 to 11 are not written here.
        static constexpr uint16_t kDefaultScenes[8] = {51200, 38400, 25600, 12800, 5120, 2560, 256, 0};
        for (uint32_t index = 0; index < 8; ++index)
            storeScene(index, kDefaultScenes[index]);
        storeScene(12, 0);
        storeScene(13, 5120);
        storeScene(14, 0);
        storeScene(15, 0);
    }
    // The four temporary setters do nothing on a device without level parameters, so they can be
    // called here without a test. They set the values only; switching a limit on is a separate
    // call.
    SetTemporaryAbsoluteMaxLevel(kLevelFull, true);
    SetTemporaryAbsoluteMinLevel(kLevelFull, true);
    SetTemporaryScalingPercentage(kLevelFull, true);
    SetTemporaryScalingLowerBound(kScalingLowerBoundDefault, true);
    RefreshCurrentLevel();
    SetParameterByte(100, true);
}

// ---- Node core ------------------------------------------------------------------------------

void CDevice::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                       uint16_t last)
{
    // The base class does the write, and the flags and notifications below depend on its result; a
    // size of 0 means that there is nothing to announce.
    CXParent::SetField(result, n, source, notify, first, last);
    if (result.size == 0)
        return;
    if (n == kSceneField) {
        // Both flags are updated by any write to the scene table, but observers are told only when
        // its contents changed, whatever notify says. For other fields notify alone decides.
        SetFlag(0x10, true);
        SetFlag(SceneLevelsUnchanged, false);
        if (result.changed)
            NotifyObservers(kNotifySceneTable, 0);
    } else if (notify) {
        NotifyLevelChanged();
    }
}

void CDevice::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    // The status is saved before anything is handled, because both the lighting handler and the
    // base class may change it; the comparison at the end needs the old value.
    const uint32_t statusBefore = GetNodeStatus();
    HandleLightingMessage(msg, m_FirstCommand);
    // The order matters when groups arrive: the old memberships are left while the old field is
    // still in place, the base class then stores the new field, and only after that are the
    // associations built from it.
    const bool groupsArrive = msg.HasOperation() && msg.GetCommand() == SysXBrowseSetVarLenField;
    // A new groups field replaces the memberships unless the option keeps them.
    if (groupsArrive && !GetApplicationState().HasOptionBits(0x2))
        LeaveGroup(kAllGroups);
    CXParent::MessageIn(msg, replyBuffer);
    if (groupsArrive) {
        BuildGroupAssociations();
        NotifyObservers(kNotifyGroups, 0);
    }
    // The exclusive or keeps just the bits that differ, so the parent and the router hear of this
    // bit going on as well as going off.
    if (((statusBefore ^ GetNodeStatus()) & kStatusBit1) != 0 && GetParent() != nullptr) {
        GetParent()->NotifyObservers(kNotifyOutput, 0);
        if (CXNode* router = GetRouterNode())
            router->NotifyObservers(kNotifyOutput, 0);
    }
}

bool CDevice::MarkMissing()
{
    SetNodeStatus(kStatusDeviceMissing, 0);
    SetFieldsChanged(0x400, 0, 3);
    return true;
}

bool CDevice::IsMarkedMissing() const
{
    return IsDeviceMissing();
}

uint32_t CDevice::GetDescendantCount(uint32_t /*mask*/, bool loadsOnly) const
{
    // When only loads count, the device answers for itself with 1 or 0 and its children are not
    // looked at.
    if (loadsOnly)
        return IsLoadDevice() ? 1 : 0;
    return CXParent::GetDescendantCount(false);
}

std::string CDevice::GetFullName() const
{
    // The id is shown plus one, so id 4 reads \" @ 5\". The 24 bytes hold the three leading
    // characters, the 20 digits of the largest 64-bit number and the terminator.
    char suffix[24];
    std::snprintf(suffix, sizeof(suffix), " @ %lu", static_cast<unsigned long>(GetID()) + 1);
    return GetName(0) + suffix;
}

bool CDevice::IsUploadable() const
{
    return IsControlDevice();
}

bool CDevice::DeleteChildByID(uint32_t address, uint32_t reason)
{
    return DeleteChildUsingIndex(address, reason);
}

bool CDevice::DeleteChildUsingIndex(uint32_t address, uint32_t reason)
{
    // Keys being deleted give up their group targets first. The key class
    // comes with the control devices; until then a key has nothing to give up.
    if (reason == 6) {
        // The releaser must see the key before the base class deletes it. The pointer is loaded
        // once, so the test and the call use the same function even if it is replaced meanwhile.
        if (CXNode* child = GetChild(address))
            if (const KeyGroupReleaser release = g_KeyGroupReleaser.load())
                release(child);
    }
    return CXParent::DeleteChildUsingIndex(address, reason);
}

void CDevice::DeleteChildren(uint32_t reason)
{
    // The question is asked for its effect and the answer is dropped: a load gives up its groups
    // in that call, before its children go.
    if (reason == 6)
        IsGroupReferenced(1);
    CXParent::DeleteChildren(reason);
}

bool CDevice::GetChannels(std::vector<CXNode*>* list, const ChannelSelection& selection, uint32_t statusMask) const
{
    if (!IsLoadDevice() || !HasLevelParameters())
        return false;
    auto* self = const_cast<CDevice*>(this);
    // Kind 2 takes every load with level parameters and skips the group, scene and status tests
    // below.
    if (selection.kind == 2) {
        if (list != nullptr)
            list->push_back(self);
        return true;
    }
    if ((selection.kind & 1) != 0) {
        const uint32_t group = selection.sceneWord >> 16;
        // Group 0 selects the loads without a group; any other number selects its members and
        // broadcasts.
        if (group == 0 ? !IsUngrouped() : !IsInGroupOrBroadcast(group))
            return false;
    }
    // A device with a pending scene passes without a look at its stored level. Otherwise a level
    // above kLevelLast means that the scene does not concern the load, and it is left out.
    if (selection.sceneCounts && !HasPendingScene()) {
        ColourValue colour;
        if (ProcessSceneMessage(selection.sceneWord, colour) > kLevelLast)
            return false;
    }
    // A mask of 0 filters nothing; with any other mask one common bit is enough.
    if (statusMask != 0 && (statusMask & GetStatusFlags()) == 0)
        return false;
    if (list != nullptr)
        list->push_back(self);
    return true;
}

uint32_t CDevice::GetChannels(std::vector<CXNode*>& list, const ChannelFilter& filter, uint32_t statusMask) const
{
    ChannelSelection selection;
    selection.kind = filter.filterFlags;
    selection.sceneWord = filter.sceneContext;
    selection.sceneCounts = filter.onlyWithLevel != 0;
    return GetChannels(&list, selection, statusMask) ? 1 : 0;
}

// ---- Groups ---------------------------------------------------------------------------------

Cu32xMemb* CDevice::GetGroupMembership()
{
    CVarLenFields* fields = GetVarLenFields();
    if (fields == nullptr || fields->GetCount() == 0)
        return nullptr;
    // The membership is expected as field 0; a field of another type gives null, which callers
    // treat as a device without memberships.
    return dynamic_cast<Cu32xMemb*>(fields->GetField(0));
}

const Cu32xMemb* CDevice::GetGroupMembershipConst() const
{
    return const_cast<CDevice*>(this)->GetGroupMembership();
}

namespace {

uint32_t ToNet(uint32_t value)
{
    // The member list keeps its numbers in network byte order, so a group must pass through here
    // before it is added or removed. GetGroups turns them back, and IsMemberHost takes the host
    // form directly.
    return htonl(value);
}

// The membership field when it is a groups field; the test beds' devices keep
// a plain member list and take the older way of each operation.
CGroupsField* GroupsFieldOf(Cu32xMemb* groups)
{
    return dynamic_cast<CGroupsField*>(groups);
}

} // namespace

bool CDevice::IsGroupMembershipFull() const
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    if (const auto* field = dynamic_cast<const CGroupsField*>(groups))
        return field->IsFull();
    // A device without a membership list counts as full, since no group can be added to it.
    return groups == nullptr || groups->GetCount() >= kMaxGroups;
}

bool CDevice::IsInGroup(uint32_t group, uint32_t context) const
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    if (groups == nullptr)
        return CXParent::IsInGroup(group, context);
    // Group 0 stands for having no group, so it matches an empty list; other numbers are looked up
    // in the list.
    if (group != 0)
        return groups->IsMemberHost(group);
    // A blinds controller is never taken as ungrouped.
    return groups->GetCount() == 0 && GetSubFamily() != kBlindsControllerSubFamily;
}

bool CDevice::IsUngrouped() const
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    // A device that is no load counts as ungrouped whatever its list holds, whereas a load without
    // a list does not.
    if (!IsLoadDevice())
        return true;
    return groups != nullptr && groups->GetCount() == 0;
}

void CDevice::GetGroups(std::vector<uint32_t>& list) const
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    if (groups == nullptr)
        return;
    // Groups are appended to what the caller's list already holds, leaving out 0 and repeats:
    // members 3, 0, 3, 7 add 3 and 7 to an empty list.
    for (size_t i = 0; i < groups->GetCount(); ++i) {
        const uint32_t group = ntohl(groups->GetAt(i));
        if (group != 0 && std::find(list.begin(), list.end(), group) == list.end())
            list.push_back(group);
    }
}

void CDevice::GetGroupList(std::vector<uint32_t>& list) const
{
    GetGroups(list);
}

bool CDevice::SetGroupMemberEx(uint32_t group, bool markChanged)
{
    Cu32xMemb* groups = GetGroupMembership();
    if (groups == nullptr)
        return false;
    return groups->AddMemberNet(ToNet(group), markChanged);
}

bool CDevice::SetGroupMember(uint32_t group, bool markChanged)
{
    Cu32xMemb* groups = GetGroupMembership();
    if (groups == nullptr)
        return false;
    // This takes the group out of the list and is the counterpart of SetGroupMemberEx, which puts
    // it in.
    return groups->RemoveMember(ToNet(group), markChanged);
}

bool CDevice::RemoveGroup(uint32_t group)
{
    // Numbers from 0xFFFF up are not single groups that a device could leave; the default scenes,
    // for one, are stored under 0xFFFF.
    if (group > 0xFFFE)
        return false;
    Cu32xMemb* groups = GetGroupMembership();
    // There are three ways from here: a groups field does the whole removal itself, a plain list
    // is edited and the association dropped by hand, and a device without a list passes the
    // request to its children.
    if (CGroupsField* field = GroupsFieldOf(groups))
        return field->RemoveGroup(group, true);
    if (groups != nullptr) {
        // The association is dropped only after the list really held the group, so a false answer
        // leaves both unchanged.
        if (!groups->RemoveMember(ToNet(group), true))
            return false;
        LeaveGroupKeepDefault(group);
        return true;
    }
    if (!IsInGroup(group, 0))
        return false;
    for (CXNode* child : ChildNodes())
        child->RemoveGroup(group);
    return true;
}

void CDevice::BuildGroupAssociations()
{
    Cu32xMemb* groups = GetGroupMembership();
    if (groups == nullptr) {
        CXParent::BuildGroupAssociations();
        return;
    }
    // A control device's keys name groups of their own, which they join too.
    if (IsControlDevice())
        for (CXNode* child : ChildNodes())
            child->BuildGroupAssociations();
    // After loading and after membership changes the groups exist already.
    if (CGroupsField* field = GroupsFieldOf(groups)) {
        field->BuildGroupAssociations(true);
        return;
    }
    std::vector<uint32_t> list;
    GetGroups(list);
    // A device without any group is associated with group 0, so it can still be found among the
    // ungrouped.
    if (list.empty()) {
        JoinGroup(0, false);
        return;
    }
    for (uint32_t group : list)
        JoinGroup(group, false);
}

// Nothing is counted here: the call associates the device with its groups, and the flag chooses
// how. With 0 missing groups may be created, and with 0xFFFFFFFF a device that has no membership
// field passes the call on to its children.
void CDevice::GetGroupCount(uint32_t& flag) const
{
    auto* self = const_cast<CDevice*>(this);
    Cu32xMemb* groups = self->GetGroupMembership();
    // Flag 0 lets the field create the groups it names.
    if (CGroupsField* field = GroupsFieldOf(groups)) {
        field->BuildGroupAssociations(flag != 0);
        return;
    }
    if (groups != nullptr) {
        self->BuildGroupAssociations();
        return;
    }
    std::vector<uint32_t> list;
    GetGroups(list);
    for (uint32_t group : list)
        self->JoinGroup(group, flag == 0);
    if (list.empty())
        self->JoinGroup(0, false);
    if (flag == 0xFFFFFFFF) {
        for (CXNode* child : ChildNodes())
            child->GetGroupCount(flag);
    }
}

bool CDevice::IsGroupReferenced(uint32_t flag) const
{
    if (!IsLoadDevice())
        return CXParent::IsGroupReferenced(flag);
    // A load being deleted leaves every group of its router and is associated
    // again as ungrouped; the question is asked of the node that changes.
    auto* self = const_cast<CDevice*>(this);
    Cu32xMemb* groups = self->GetGroupMembership();
    if (groups == nullptr)
        return false;
    // The groups are copied before any removal, so the answer tells whether there were groups when
    // the call began.
    std::vector<uint32_t> list;
    GetGroups(list);
    if (CGroupsField* field = GroupsFieldOf(groups)) {
        field->RemoveAllGroups(true);
        return !list.empty();
    }
    // The loop runs over the copy because RemoveMember shortens the list itself; walking the list
    // directly would skip entries.
    for (uint32_t group : list) {
        groups->RemoveMember(ToNet(group), true);
        self->LeaveGroup(group);
    }
    // The list is empty by now, so this call puts the load into group 0.
    self->BuildGroupAssociations();
    return !list.empty();
}

bool CDevice::RemoveFromAllGroups(bool notify)
{
    if (!IsLoadDevice())
        return CXParent::RemoveFromAllGroups(notify);
    Cu32xMemb* groups = GetGroupMembership();
    if (groups == nullptr)
        return false;
    if (CGroupsField* field = GroupsFieldOf(groups))
        return field->RemoveAllGroups(notify);
    std::vector<uint32_t> list;
    GetGroups(list);
    for (uint32_t group : list) {
        if (group == 0)
            continue;
        // Three places must agree: the device's own list, its association with the group, and the
        // parent, which is told the device's id so that it can update its side.
        groups->RemoveMember(ToNet(group), notify);
        LeaveGroup(group);
        if (CXParent* parent = GetParent())
            parent->RemoveFromGroup(group, GetID(), notify ? 1 : 0);
    }
    BuildGroupAssociations();
    return true;
}

std::vector<CXNode*> CDevice::ChildNodes() const
{
    // The result is a copy of the child pointers, so a loop over it stays valid when the child
    // list changes. The children are not owned by it, and one deleted during the loop must not be
    // used again.
    std::vector<CXNode*> children;
    GetChildren(children);
    return children;
}

// ---- Key timers of panel devices ------------------------------------------------------------

namespace {
constexpr uint32_t kKeyTimerKind = 128;
constexpr uint32_t kPollTimerKind = 129;
constexpr uint8_t kKeyTimerPending = 0x1;
constexpr uint8_t kPollTimerPending = 0x2;
} // namespace

CXNode* CDevice::LiveHeldKey()
{
    // The address alone proves nothing, as a new node may have taken the place of a deleted key;
    // the serial number tells the two apart.
    if (m_pHeldKey != nullptr && !IsNodeAliveBySerial(m_pHeldKey, m_HeldKeySerial))
        ReleaseHeldKey();
    return m_pHeldKey;
}

void CDevice::ReleaseHeldKey()
{
    // Only the reference is dropped here; the key itself is not deleted.
    m_pHeldKey = nullptr;
    m_HeldKeySerial = 0;
}

void CDevice::StartKeyTimer(uint32_t kind, uint32_t delayMs, CXNode* key)
{
    if (kind != kKeyTimerKind && kind != kPollTimerKind)
        return;
    CCSLockGuard system(&GetGlobalLock(), "CDevice::StartKeyTimer");
    // While a live held key is still pressed it remains the held key, and the key passed in is not
    // taken over.
    if (CXNode* held = LiveHeldKey()) {
        // A held key that is no longer pressed is on its way out: its release stops the timers.
        const auto* heldKey = dynamic_cast<const CKeyBase*>(held);
        if (heldKey == nullptr || !heldKey->IsPressed())
            return;
    } else {
        m_pHeldKey = key;
        m_HeldKeySerial = key != nullptr ? key->GetSerialNumber() : 0;
    }

    const bool keyTimer = kind == kKeyTimerKind;
    // The reference lets the rest of the method write to whichever of the two ids the kind
    // selects.
    uint64_t& id = keyTimer ? m_KeyTimerId : m_PollTimerId;
    if (id != 0) {
        // A key timer started over one that was never stopped.
        if (keyTimer)
            ReportAssert(kModule, __LINE__);
        platform::GetTimerService().Cancel(id);
    }

    // The expiry runs on the timer thread: it reaches the device only under the
    // global lock, only while the device lives and the timer is still its
    // current one, and hands the work to the queue thread above the device.
    CDevice* self = this;
    // The serial number is captured by value, so the callback can check it against the stored
    // address without reading a device that may be gone.
    const uint64_t serial = GetSerialNumber();
    // The global lock held here makes an expiry on the timer thread wait until the id has been
    // written to the slot, even with a delay of 0. Sharing the slot keeps it alive after this
    // method has returned.
    auto slot = std::make_shared<uint64_t>(0); // the id, known once Start has answered
    const platform::TimerId started = platform::GetTimerService().Start(delayMs, [self, serial, slot] {
        CCSLockGuard expiry(&CXNode::GetGlobalLock(), "CDevice::KeyTimerExpiry");
        const uint64_t timerId = *slot;
        if (timerId == 0 || !IsNodeAliveBySerial(self, serial))
            return;
        // Both the id and the pending bit must match. A timer started over has a new id, and a
        // stopped one has its bit cleared, so a late expiry of either is dropped.
        const bool current = (timerId == self->m_KeyTimerId && (self->m_KeyTimersPending & kKeyTimerPending)) ||
                             (timerId == self->m_PollTimerId && (self->m_KeyTimersPending & kPollTimerPending));
        if (!current)
            return;
        CXQueue* queue = CXQueue::FindRunningQueue(self);
        const bool posted = queue != nullptr && queue->PostCall([self, serial, timerId] {
            // The device may have gone while the call waited.
            if (IsNodeAliveBySerial(self, serial))
                self->OnKeyTimerExpired(timerId);
        });
        // With no running queue above the device, or one that does not take the call, the work is
        // done at once on this thread, still under the global lock.
        if (!posted)
            self->OnKeyTimerExpired(timerId);
    });
    *slot = started;
    id = started;
    m_KeyTimersPending |= keyTimer ? kKeyTimerPending : kPollTimerPending;
}

void CDevice::StopKeyTimer(uint32_t kind)
{
    if (kind != kKeyTimerKind && kind != kPollTimerKind)
        return;
    CCSLockGuard system(&GetGlobalLock(), "CDevice::StopKeyTimer");
    const bool keyTimer = kind == kKeyTimerKind;
    uint64_t& id = keyTimer ? m_KeyTimerId : m_PollTimerId;
    // A one-shot timer that has run, or a timer stopped already, is no fault.
    if (id != 0)
        platform::GetTimerService().Cancel(id);
    id = 0;
    // Clearing the bit also covers an expiry already posted to the queue: OnKeyTimerExpired tests
    // the bit again and then does nothing.
    m_KeyTimersPending &= static_cast<uint8_t>(~(keyTimer ? kKeyTimerPending : kPollTimerPending));
    ReleaseHeldKey();
}

bool CDevice::IsKeyTimerRunning(uint32_t kind) const
{
    // The pending bit is the measure and not the id, because the id keeps its value after the
    // timer has run while the bit is cleared.
    if (kind == kKeyTimerKind)
        return (m_KeyTimersPending & kKeyTimerPending) != 0;
    if (kind == kPollTimerKind)
        return (m_KeyTimersPending & kPollTimerPending) != 0;
    return false;
}

void CDevice::OnKeyTimerExpired(uint64_t timerId)
{
    // The global lock is taken before the node lock; code that needs both must keep this order, or
    // two threads could wait for each other.
    CCSLockGuard system(&GetGlobalLock(), "CDevice::OnKeyTimerExpired");
    // Without a queue thread above it the device is worked on by its callers
    // under its node lock alone; on the queue thread this lock is held already.
    CCSLockGuard node(GetLock(), "CDevice::OnKeyTimerExpired");
    if (timerId == 0)
        return;
    // A timer stopped or started over meanwhile is not current any more.
    if (timerId == m_KeyTimerId && (m_KeyTimersPending & kKeyTimerPending) != 0) {
        // The bit is cleared before the key is called, since its handler may start the timer
        // again; clearing it afterwards would wipe out the new timer's mark.
        m_KeyTimersPending &= static_cast<uint8_t>(~kKeyTimerPending);
        // The key is fetched and then released before its handler runs, so a timer started from
        // that handler can record its own held key. A key deleted meanwhile comes back as null and
        // is reported.
        CXNode* held = LiveHeldKey();
        ReleaseHeldKey();
        auto* key = dynamic_cast<CKeyBase*>(held);
        if (key == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        key->OnKeyHoldTimer();
        return;
    }
    if (timerId == m_PollTimerId && (m_KeyTimersPending & kPollTimerPending) != 0) {
        // As with the key timer, the bit goes first, so a poll request that starts the timer again
        // leaves it marked as running.
        m_KeyTimersPending &= static_cast<uint8_t>(~kPollTimerPending);
        RequestStatusPoll();
    }
}
