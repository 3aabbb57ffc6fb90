/*
 * Runs one DMX channel as a node that drives an output or, on a line in an input mode, turns
 * received values into levels for another device or a group. Lighting commands settle a level,
 * store it in the output record and start a fade there. The fade has no timer here: it catches up
 * with the tick count when ReadOutputValue or RefreshOutput is called. Input values pass a filter
 * before ActOnInput sends them on. The line's mode, asked of the parent on each call, decides
 * between the roles, also for groups, names and diagnostics.
 */
#include "devices/DMXDE.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "devices/DMXSubnetInterface.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/DiagnosticsRecord.h"
#include "model/ApplicationState.h"
#include "model/DefaultSceneLevels.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/VarLenFields.h"
#include "model/WfmAction.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/ProductId.h"
#include "model/u32xMemb.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"
#include "settings/UserNotification.h"

namespace {

constexpr const char* kModule = "DMXDE.cpp";

constexpr size_t kBlockSize = 868;
constexpr uint16_t kNoScene = 0xFFFF;

constexpr uint32_t kFeatureRestore = 0x80013;

// Language texts.
constexpr uint32_t kTextTargetFormat = 566;
constexpr uint32_t kTextNoTargetDevice = 567;
constexpr uint32_t kTextNoTargetGroup = 568;
constexpr uint32_t kTextTypeName = 582;

// Field 3: bytes 0 and 1, then 32-bit words 1 (group) and 2 (group fade).
constexpr unsigned kTargetByte = 0;
constexpr unsigned kTargetDeviceByte = 1;
constexpr unsigned kGroupWord = 1;
constexpr unsigned kGroupFadeWord = 2;
// The highest node id whose own number is its default target device.
constexpr uint32_t kLastDefaultTargetDevice = 251;
constexpr uint8_t kNoTargetDevice = 255;
// 0xFFFF is thereby no group, which is also what GetTargetGroup answers without node data.
constexpr uint32_t kMaxGroupNumber = 0xFFFE;

// The line's modes.
constexpr uint32_t kOutputMode1 = 1;
constexpr uint32_t kOutputMode2 = 2;
constexpr uint32_t kLastKnownMode = 5;

// The text-protocol queries the DMX device answers itself, and its device types.
constexpr uint16_t kQueryDeviceType = 104;
constexpr uint16_t kQueryLoadLevel = 152;
constexpr uint16_t kQueryPowerConsumption = 160;
constexpr uint16_t kQueryGroupPowerConsumption = 161;
constexpr uint16_t kQueryNumberOfLoads = 162;
constexpr uint16_t kQueryGroupNumberOfLoads = 163;
constexpr uint32_t kOutputDeviceType = 2 * 256 + 8;
constexpr uint32_t kInputDeviceType = 1 * 256 + 8;

// The longest fade whose steps are spread evenly from its start, in hundredths.
constexpr uint32_t kEvenFadeLimit = 24000;

// Hundredths of a second of the system tick count; wraps as a 32-bit word.
uint32_t NowHundredths32()
{
    // The 32-bit word wraps after about 497 days, so times taken from it must be compared by their
    // difference, as AdvanceFade does, and not by size.
    return static_cast<uint32_t>(platform::TickCount64() / 10);
}

CXNode* MakeDMXDE(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    if (!IsNodeClassInfo(subFamily, info))
        return nullptr;
    return new CDMXDE(subFamily, id, info);
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

CDMXDE::CDMXDE(uint32_t subFamily, uint32_t id, const CEntity* productInfo)
    : CDevice(CProductId(subFamily, 0), id, productInfo)
{
    // OutputRecord is laid directly over the bytes of the field, so its size is part of the stored
    // format and must not change.
    static_assert(sizeof(OutputRecord) == 24, "the output record after the status word of field 10");
    InitNodeData(std::make_unique<NodeDataWithBlock<kBlockSize>>(this, &kDMXDELayout));
    NodeData* data = GetNodeData();
    // The lengths are checked before anything is laid over the fields. If one is too short, the
    // constructor returns without binding an output record, and SetDefaults tests for that case.
    if (data->GetFieldLength(kSceneField) < sizeof(kInitialSceneLevels) ||
        data->GetFieldLength(kLevelPairField) < sizeof(LevelPair) ||
        data->GetFieldLength(kStatusField) < 4 + sizeof(OutputRecord)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetUpScenesGroupsAndLevelPair();
    // The 4 skips the status word. The record lies inside the node data, so a transfer of this
    // field replaces the output state, and any running fade, in place.
    BindOutputRecord(data->GetFieldData(kStatusField) + 4);
}

CDMXDE::~CDMXDE() = default;

void RegisterDMXDENodeClass(CNodeFactory& factory)
{
    // The class builds its own store: a kind of another layout is not one of its own.
    RegisterNodeClassConstructor(factory, "CDMXDE", &MakeDMXDE, &kDMXDELayout);
}

// ---- Levels and values ----------------------------------------------------------------------

uint8_t CDMXDE::LevelToValue(uint16_t level)
{
    // A special value is no light level; it never wraps into a small value.
    if (level >= kLevelFull)
        return kValueFull;
    // The level is widened before the multiplication so that the product is not cut to 16 bits.
    // The division rounds down, so the full value comes only from the branch above.
    return static_cast<uint8_t>(uint32_t{level} * kValueFull / kLevelFull);
}

uint16_t CDMXDE::ValueToLevel(uint32_t value)
{
    // Values above kValueFull are cut to it first, so the result never exceeds kLevelFull.
    return static_cast<uint16_t>(std::min<uint32_t>(value, kValueFull) * kLevelFull / kValueFull);
}

uint32_t CDMXDE::PercentToLevel(uint32_t value) const
{
    // The DMX device counts in DMX values; other values (the special levels) pass.
    return value <= kValueFull ? ValueToLevel(value) : value;
}

uint32_t CDMXDE::GetLineMode() const
{
    // The cast also gives null for a node without a parent, so a detached channel and one below
    // another kind of parent both report kModeWithoutSubnet.
    const auto* line = dynamic_cast<const IDMXSubnet*>(GetParent());
    return line != nullptr ? line->GetDMXMode() : kModeWithoutSubnet;
}

bool CDMXDE::IsOutputMode() const
{
    const uint32_t mode = GetLineMode();
    return mode == kOutputMode1 || mode == kOutputMode2;
}

// This is not the opposite of IsOutputMode: modes 3 to 5 are neither, so code that tests one of
// the two must not assume the other.
bool CDMXDE::IsInputMode() const
{
    const uint32_t mode = GetLineMode();
    return mode == 0 || mode > kLastKnownMode;
}

bool CDMXDE::IsLoadDevice() const
{
    return (GetNodeStatus() & 0x1) == 0;
}

bool CDMXDE::HasLevelParameters() const
{
    return IsOutputMode();
}

// Narrower than IsOutputMode, which accepts mode 2 as well.
bool CDMXDE::IsOnlineHardware() const
{
    return GetLineMode() == kOutputMode1;
}

uint16_t CDMXDE::GetProportion() const
{
    return LevelPairProportion();
}

void CDMXDE::SetProportion(uint16_t proportion)
{
    SetLevelPairProportion(proportion);
}

uint32_t CDMXDE::GetCurrentOutputLevelSysX() const
{
    return ProportionedOutputLevel();
}

uint8_t CDMXDE::GetDMXValue() const
{
    return LevelToValue(static_cast<uint16_t>(GetCurrentOutputLevelSysX()));
}

// Uses the value the fade has reached, not its goal, so the figure moves with the fade. A rating
// of 400 at full value gives 400 * 0.25 = 100 W.
double CDMXDE::GetLoadPower() const
{
    // The rating is in quarter watts.
    return static_cast<double>(GetLoadRating()) * Output().value / kValueFull * 0.25;
}

uint32_t CDMXDE::EstimatePowerQuarterWatts() const
{
    const uint32_t level = GetCurrentOutputLevelSysX();
    const double percent = level <= kLevelFull ? static_cast<double>(level) / kLevelsPerPercent : level;
    const double quarterWatts = static_cast<double>(GetLoadRating()) * percent / 100.0;
    // Converting a double outside the range of uint32_t is undefined in C++, so larger results are
    // capped before the cast.
    return quarterWatts >= 4294967295.0 ? 0xFFFFFFFF : static_cast<uint32_t>(quarterWatts);
}

// ---- Field 3 --------------------------------------------------------------------------------

uint8_t CDMXDE::GetInputTarget() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kSettingsField) <= kTargetByte) {
        ReportAssert("NodeData.cpp", __LINE__);
        return 0xFF;
    }
    return data->GetFieldData(kSettingsField)[kTargetByte];
}

uint8_t CDMXDE::GetTargetDevice() const
{
    const NodeData* data = GetNodeData();
    // The length test keeps the read inside the field. A field too short for byte 1 answers 0xFF,
    // the same number as kNoTargetDevice.
    if (data == nullptr || data->GetFieldLength(kSettingsField) <= kTargetDeviceByte) {
        ReportAssert("NodeData.cpp", __LINE__);
        return 0xFF;
    }
    return data->GetFieldData(kSettingsField)[kTargetDeviceByte];
}

uint32_t CDMXDE::GetTargetGroup() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFF;
    }
    // Held in 32 bits, a group number of 16.
    return data->GetFieldU32(kSettingsField, kGroupWord) & 0xFFFF;
}

uint32_t CDMXDE::GetGroupFadeTime() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr) {
        ReportAssert(kModule, __LINE__);
        return kDefaultGroupFade;
    }
    const uint32_t fade = data->GetFieldU32(kSettingsField, kGroupFadeWord);
    // A stored 0 counts as not set and gives the default, so a group fade of zero cannot be
    // expressed in this field.
    return fade != 0 ? fade : kDefaultGroupFade;
}

// Group 0 passes this check; callers for which 0 means no group test for it themselves, as
// RemoveGroup does.
bool CDMXDE::IsTargetGroupValid(uint32_t group) const
{
    if (group <= kMaxGroupNumber)
        return true;
    DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "ValidateGroupNumber - Invalid Group %d", static_cast<int>(group));
    return false;
}

void CDMXDE::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                      uint16_t last)
{
    NodeData* data = GetNodeData();
    // Only the level pair and the settings can carry a member that has to be put back. The other
    // fields go straight to the base class.
    if (data == nullptr || (n != kLevelPairField && n != kSettingsField)) {
        CDevice::SetField(result, n, source, notify, first, last);
        // A new output record: the level shown follows what the channel outputs.
        if (n == kStatusField && source != nullptr) {
            // The new record has already been stored here, so the level is worked out from it. A
            // special value above kLevelFull leaves the shown level alone.
            const uint32_t level = GetCurrentOutputLevelSysX();
            if (level <= kLevelFull)
                SetCurrentLevel(static_cast<uint16_t>(level));
        }
        return;
    }
    // A record may carry a member no DMX device can hold: that member keeps
    // its value, the rest of the record is taken.
    const uint16_t oldTarget = GetTargetLevel();
    // Both old values have to be read before the base class overwrites the field, or there would
    // be nothing to restore.
    const uint32_t oldGroup = data->GetFieldU32(kSettingsField, kGroupWord);
    CDevice::SetField(result, n, source, notify, first, last);
    if (n == kLevelPairField && GetTargetLevel() > kLevelFull) {
        DIAG_LOG(DF_DEVICES, DL_ERROR, 0, "CDMXDE::SetField - target level %u of %s is no level; %u kept",
                 static_cast<unsigned>(GetTargetLevel()), GetNameAtAddress().c_str(), static_cast<unsigned>(oldTarget));
        SetTargetLevel(oldTarget);
    }
    if (n == kSettingsField) {
        // The whole 32-bit word is tested, not GetTargetGroup, whose mask would hide the upper
        // half: 0x10005 would pass as group 5.
        const uint32_t group = data->GetFieldU32(kSettingsField, kGroupWord);
        if (group > kMaxGroupNumber) {
            DIAG_LOG(DF_DEVICES, DL_ERROR, 0, "CDMXDE::SetField - target group %u of %s is no group; %u kept", group,
                     GetNameAtAddress().c_str(), oldGroup);
            data->SetFieldU32(kSettingsField, kGroupWord, oldGroup, false);
        }
    }
}

// ---- The output record and its fade ---------------------------------------------------------

CDMXDE::OutputRecord& CDMXDE::Output()
{
    // Needs a bound output record, since the pointer is followed without a test; the constructor
    // binds it as its last step.
    return *static_cast<OutputRecord*>(GetOutputRecord());
}

const CDMXDE::OutputRecord& CDMXDE::Output() const
{
    return *static_cast<const OutputRecord*>(GetOutputRecord());
}

bool CDMXDE::IsFading() const
{
    return (Output().flags & kFading) != 0;
}

uint8_t CDMXDE::GetPresentValue() const
{
    return Output().value;
}

uint16_t CDMXDE::GetOutputLevel() const
{
    return Output().outputLevel.Get();
}

// Fades from the value reached now, not from the goal of an earlier fade. The record keeps the
// distance in whole DMX steps, and AdvanceFade spreads these over the duration. The times are in
// hundredths of a second.
void CDMXDE::StartFade(uint8_t target, uint32_t duration)
{
    OutputRecord& out = Output();
    const uint8_t from = out.value;
    const uint32_t now = NowHundredths32();
    // The distance is kept without a sign in one byte; the direction goes into the kUpwards flag.
    const uint8_t steps = static_cast<uint8_t>(target > from ? target - from : from - target);
    out.steps = steps;
    out.accumulator.Set(0);
    out.duration.Set(duration);
    // The sum may wrap past zero, which the signed comparison in AdvanceFade allows for.
    out.endTime.Set(now + duration);
    out.lastUpdate.Set(now);
    if (duration == 0) {
        // No time to spread the steps over: the value is there at once.
        out.value = target;
        out.remaining = 0;
        out.flags = 0;
        return;
    }
    // When the target equals the present value, the fade still counts as running until its end
    // time, with no steps to take.
    out.flags = static_cast<uint8_t>(kFading | (target > from ? kUpwards : 0));
    out.remaining = steps;
    // A long fade starts with the part of a step its length leaves over.
    const uint64_t p = uint64_t{std::min(duration, kEvenFadeLimit)} * steps;
    // Up to kEvenFadeLimit the result is 0, as p / duration is exactly the number of steps. With
    // duration 36000 and 100 steps, p is 2400000, p / duration is 66 and the accumulator starts at
    // 2400000 - 36000 * 66 = 24000, two thirds of a step.
    out.accumulator.Set(static_cast<uint32_t>(p - uint64_t{duration} * ((p / duration) % 256)));
}

// Takes the steps due since the last call, however irregular the calls are, and carries the
// fraction over. With 100 steps in 500 hundredths, a call after 12 gives d = 1200: two steps, and
// 200 stays. A call 3 later gives 300 + 200 = 500: one step, and nothing stays.
void CDMXDE::AdvanceFade()
{
    OutputRecord& out = Output();
    const uint32_t duration = out.duration.Get();
    // A duration of 0 must stop here, as it is the divisor below.
    if ((out.flags & kFading) == 0 || duration == 0)
        return;
    const uint32_t now = NowHundredths32();
    const uint8_t before = out.value;
    const bool upwards = (out.flags & kUpwards) != 0;
    const auto move = [&out, upwards](uint32_t n) {
        const uint32_t value = out.value;
        // Both directions are bounded, so a step count larger than the room left cannot wrap the
        // byte from full to dark or back.
        out.value = static_cast<uint8_t>(upwards ? std::min<uint32_t>(value + n, kValueFull) : (value > n ? value - n : 0));
    };
    // The signed difference stays right when the tick word wraps: with end time 5 and now
    // 0xFFFFFFFB it is -10, so the fade is not over.
    if (static_cast<int32_t>(now - out.endTime.Get()) > 0) {
        // Once the time is up, all steps left are taken together, so the fade ends on its target
        // even if nobody asked for the value in between.
        move(out.remaining);
        out.remaining = 0;
        out.flags = static_cast<uint8_t>(out.flags & ~kFading);
    } else {
        if (out.remaining != 0) {
            const uint64_t d = uint64_t{out.steps} * (now - out.lastUpdate.Get()) + out.accumulator.Get();
            // At most one byte of steps at a time; the accumulator keeps the rest.
            const uint64_t e = std::min<uint64_t>(d / duration, 0xFF);
            // When e was cut to 255 the rest can be larger than 32 bits, so it is capped rather
            // than wrapped.
            out.accumulator.Set(static_cast<uint32_t>(std::min<uint64_t>(d - duration * e, 0xFFFFFFFF)));
            const uint8_t steps = static_cast<uint8_t>(std::min<uint64_t>(out.remaining, e));
            out.remaining = static_cast<uint8_t>(out.remaining - steps);
            move(steps);
        }
        // Moves on even when no whole step was due; the elapsed time is already in the accumulator
        // and would otherwise be counted twice.
        out.lastUpdate.Set(now);
    }
    if (out.value != before)
        SetCurrentLevel(ValueToLevel(out.value));
}

uint8_t CDMXDE::ReadOutputValue()
{
    AdvanceFade();
    const OutputRecord& out = Output();
    // Without a running fade the answer comes from the output level, not from the value in the
    // record.
    if ((out.flags & kFading) == 0 || out.duration.Get() == 0)
        return GetDMXValue();
    return out.value;
}

bool CDMXDE::RefreshOutput()
{
    // The flag is tested before AdvanceFade, which may clear it: a fade that ends during this very
    // call still answers true. Callers take true as the sign that the output was stopped and may
    // need a new fade.
    if (!IsFading())
        return false;
    AdvanceFade();
    OutputRecord& out = Output();
    // The fade stops where it is.
    out.outputLevel.Set(ValueToLevel(out.value));
    out.flags = static_cast<uint8_t>(out.flags & ~kFading);
    return true;
}

// ---- Lighting -------------------------------------------------------------------------------

void CDMXDE::NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade, uint32_t firstCommand,
                               uint16_t scene)
{
    SetDriven(true);
    RefreshCurrentLevel();
    // Stops a running fade first, so that the new one starts from the value reached. The result
    // also forces a new fade below when the value happens to equal the goal.
    bool changed = RefreshOutput();
    if (level == kLevelLast) {
        DIAG_LOG(kFeatureRestore, DL_DETAIL, 0, "\x1b" "34mCDMXDE::NativeDirectLevel() restoring level %u proportion %u\n",
                 static_cast<unsigned>(m_StoredLevel), static_cast<unsigned>(m_StoredProportion));
        // Level and proportion are restored together, because the output level is worked out from
        // both.
        SetTargetLevel(m_StoredLevel);
        SetProportion(m_StoredProportion);
        level = ScaleLevelByProportion(GetTargetLevel(), GetProportion());
        changed = true;
        if (firstCommand == 2)
            firstCommand = 0;
    } else if (GetProportion() != kProportionNeutral && level <= kLevelFull) {
        SetProportion(kProportionNeutral);
        // The level is taken again from the stored target, not from the argument, so a caller must
        // set the target level before this call, as ActOnInput does.
        level = ScaleLevelByProportion(GetTargetLevel(), kProportionNeutral);
        changed = true;
    }
    BoundSceneLevel(level);
    // The shortest fade is one hundredth, so StartFade takes its timed path here, and the value
    // arrives when AdvanceFade next runs after the end time.
    if (fade == 0)
        fade = 1;
    if (level <= kLevelFull) {
        Output().outputLevel.Set(level);
        const uint8_t value = LevelToValue(level);
        // Repeating a value already shown starts no new fade, unless firstCommand is 1, a fade was
        // stopped, or the proportion was reset or restored.
        if (value != Output().value || firstCommand == 1 || changed) {
            StartFade(value, fade);
            SetCurrentLevel(level);
        }
    } else if (level != kLevelIgnore) {
        // A special value (a power-on entry naming a scene) is no output level:
        // the output stays rather than take a wrapped value.
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "CDMXDE::NativeDirectLevel() level %u is no output level for %s\n",
                 static_cast<unsigned>(level), GetName(0).c_str());
    }
    // The device core's check: only a load has an output to drive.
    CDevice::NativeDirectLevel(level, colour, fade, firstCommand, scene);
}

// Answers true even if a special level left the output as it was. The fade is passed on unchanged,
// so a fade of 0 sets the value at once.
bool CDMXDE::ApplyProportion(uint32_t fade)
{
    RefreshOutput();
    const uint32_t level = GetCurrentOutputLevelSysX();
    // Only a light level reaches the line.
    if (level > kLevelFull)
        return true;
    SetCurrentLevel(static_cast<uint16_t>(level));
    StartFade(LevelToValue(static_cast<uint16_t>(level)), fade);
    return true;
}

bool CDMXDE::ModifyProportion(int16_t step, uint32_t fade)
{
    const bool changed = RefreshOutput();
    // With target level 0 there is nothing to scale. A fade stopped by RefreshOutput is still
    // started again, or the output would stay halfway.
    if (step == 0 || GetTargetLevel() == 0)
        return changed ? ApplyProportion(fade) : false;
    int32_t proportion = GetProportion();
    if (step > 0) {
        if (proportion < kLevelFull)
            proportion = std::min<int32_t>(proportion + step, kLevelFull);
    } else if (proportion != 0) {
        // Stepping down ends at 1, so steps alone never switch the output off: 300 with a step of
        // -500 gives 1. A proportion of 0 stays 0 until a step up.
        proportion = std::max<int32_t>(proportion + step, 1);
    }
    SetProportion(static_cast<uint16_t>(proportion));
    return ApplyProportion(fade);
}

bool CDMXDE::DirectProportion(uint16_t proportion, uint32_t fade)
{
    const bool changed = RefreshOutput();
    if (GetTargetLevel() != 0 && proportion != GetProportion()) {
        SetProportion(proportion);
        return ApplyProportion(fade);
    }
    // An unchanged proportion needs no work, except to resume a fade that the call above stopped.
    return changed ? ApplyProportion(fade) : false;
}

// ---- Input frames ---------------------------------------------------------------------------

void CDMXDE::ReceiveInputValue(uint32_t value)
{
    if (value > kValueFull) {
        DIAG_LOG(DF_DEVICES, DL_WARNING, 0, "CDMXDE::ReceiveInputValue - %u for %s is no DMX value; ignored", value,
                 GetNameAtAddress().c_str());
        return;
    }
    const auto input = static_cast<uint16_t>(value);
    // For this target each changed value is acted on at once, without the filter below; a repeated
    // one is dropped.
    if (GetInputTarget() == kLastTargetSubnet) {
        if (input == m_LastInput)
            return;
        m_LastInput = input;
        ActOnInput(input);
        return;
    }
    // Other targets act on a value only once it is settled, or on a line
    // that keeps changing at every sixth change.
    if (input != m_LastInput) {
        m_LastInput = input;
        m_StableCount = 0;
        if (++m_ChangeCount <= kChangesBeforeActing)
            return;
        m_ChangeCount = 0;
        // Marks the value as settled, so that the repeats that follow do not act on it a second
        // time.
        m_StableCount = kStableFrames;
        ActOnInput(input);
        return;
    }
    // The first test stops the count at its limit, so a value held on the line acts once, on the
    // frame that completes the count.
    if (m_StableCount < kStableFrames && ++m_StableCount == kStableFrames)
        ActOnInput(input);
}

void CDMXDE::ActOnInput(uint16_t value)
{
    const uint16_t level = ValueToLevel(value);
    const uint8_t target = GetInputTarget();
    if (target <= kLastTargetSubnet) {
        if (GetParent() == nullptr || GetRootNode() == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        const CXNode* router = GetRouterNode();
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        auto* device = dynamic_cast<CDevice*>(FindTargetDevice(router));
        // A target address with no device behind it is ordinary configuration, so the input is
        // dropped without a report.
        if (device == nullptr)
            return;
        // The target comes first because NativeDirectLevel may recompute the level from it. The 1
        // passed as firstCommand starts the output even when the value is the one already shown.
        device->SetTargetLevel(level);
        device->NativeDirectLevel(level, ColourValue(), 0, 1, kNoScene);
        return;
    }
    if (target != kTargetGroup)
        return;
    const uint32_t group = GetTargetGroup();
    if (!IsTargetGroupValid(group))
        return;
    WfmAction action;
    action.SetFadeTime(GetGroupFadeTime());
    // The group takes the upper 16 bits and the action the lower ones: group 5 gives 0x50000
    // combined with kGroupLevelAction.
    action.SetScene((group << 16) | kGroupLevelAction);
    action.SetValue(level);
    action.SetRoutable(true);
    // 15: sent from no subnet of the router.
    SendRoutableMessage(action.Bytes(), 15, false);
}

// Answers null for a group target, a missing subnet or an empty address, so both ActOnInput and
// GetFullName have to test the result.
CXNode* CDMXDE::FindTargetDevice(const CXNode* router) const
{
    const uint8_t target = GetInputTarget();
    if (router == nullptr || target > kLastTargetSubnet)
        return nullptr;
    const CXNode* subnet = router->GetChild(target);
    return subnet != nullptr ? subnet->GetChild(GetTargetDevice()) : nullptr;
}

CXNode* CDMXDE::FindTargetGroup(const CXNode* router) const
{
    const CXNode* groups = router != nullptr ? router->GetChild(SysXPseudoSubnetGroups) : nullptr;
    return groups != nullptr ? groups->GetChild(GetTargetGroup()) : nullptr;
}

// ---- Node core ------------------------------------------------------------------------------

void CDMXDE::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
        CDevice::MessageIn(msg, replyBuffer);
        return;
    }
    switch (msg.GetCommand()) {
    case SysXUIBrowseSet:
    case SysXUIBrowseFile:
    case SysXBrowseSetReply:
        // Field transfers only: no lighting handling.
        CXParent::MessageIn(msg, replyBuffer);
        // A transfer can replace the output record, so observers are told after the base class has
        // handled the message.
        NotifyObservers(kNotifyOutput, 0);
        return;
    default:
        CDevice::MessageIn(msg, replyBuffer);
        return;
    }
}

void CDMXDE::SetDefaults(uint32_t flags)
{
    // The base class sets its defaults first; the lines below then replace those that differ for a
    // DMX channel.
    CDevice::SetDefaults(flags);
    StoreMinLevel(kLevelLimit);
    StoreSystemFailLevel(kLevelFull);
    if (NodeData* data = GetNodeData()) {
        data->SetFieldByte(kSettingsField, kTargetByte, kLastTargetSubnet, false);
        const uint32_t id = GetID();
        // Each channel starts out aimed at the device with its own number: id 12 gives 12, while
        // id 300 does not fit and gives 255.
        data->SetFieldByte(kSettingsField, kTargetDeviceByte,
                           id > kLastDefaultTargetDevice ? kNoTargetDevice : static_cast<uint8_t>(id), false);
        data->SetFieldU32(kSettingsField, kGroupFadeWord, kDefaultGroupFade, false);
    }
    SetProportion(kProportionNeutral);
    // Clearing the whole record also ends a running fade, as its flags and duration become 0.
    if (GetOutputRecord() != nullptr)
        std::memset(GetOutputRecord(), 0, sizeof(OutputRecord));
    SetName("", false);
}

uint16_t CDMXDE::SetNodeStatus(uint32_t bits, uint32_t context)
{
    // A DMX channel cannot fail to answer: it is never marked missing.
    return CDevice::SetNodeStatus(bits & ~0x4u, context);
}

bool CDMXDE::IsInGroup(uint32_t group, uint32_t context) const
{
    // An input holds no membership list: its one group is the target in field 3, and only while
    // the target kind is a group.
    if (IsInputMode())
        return GetInputTarget() == kTargetGroup && group == GetTargetGroup();
    return CDevice::IsInGroup(group, context);
}

void CDMXDE::AddToGroup(uint32_t group, uint32_t context)
{
    if (!IsTargetGroupValid(group))
        return;
    if (GetLineMode() != 0) {
        if (IsGroupMembershipFull())
            return;
        CDevice::AddToGroup(group, context);
        return;
    }
    if (GetInputTarget() != kTargetGroup || group == GetTargetGroup())
        return;
    JoinTargetGroup(group, context);
}

void CDMXDE::JoinTargetGroup(uint32_t group, uint32_t context)
{
    const uint32_t old = GetTargetGroup();
    // The old group is left before its number is overwritten below, since the field is the only
    // place here that still names it. Group 0 means none, so there is nothing to leave.
    if (old != 0 && old != group)
        RemoveFromGroup(old, GetID(), context);
    if (NodeData* data = GetNodeData())
        data->SetFieldU32(kSettingsField, kGroupWord, group, context != 0);
    UpdateDomainGroupMembership(group, true, context);
    JoinGroup(group, false);
}

void CDMXDE::BuildGroupAssociations()
{
    if (!IsInputMode()) {
        CDevice::BuildGroupAssociations();
        return;
    }
    if (GetInputTarget() != kTargetGroup)
        return;
    const uint32_t group = GetTargetGroup();
    if (IsTargetGroupValid(group))
        JoinGroup(group, false);
}

bool CDMXDE::RemoveGroup(uint32_t group)
{
    if (!IsInputMode())
        return CDevice::RemoveGroup(group);
    const uint32_t target = GetTargetGroup();
    // Only the group that the input is aimed at can be removed; with none set, the answer is false
    // and nothing is written.
    if (GetInputTarget() != kTargetGroup || target == 0 || group != target)
        return false;
    RemoveFromGroup(group, GetID(), 1);
    if (NodeData* data = GetNodeData())
        data->SetFieldU32(kSettingsField, kGroupWord, 0, true);
    // Comes last, so the update runs with the group word already 0.
    UpdateHardware(true, true);
    return true;
}

std::string CDMXDE::GetFullName() const
{
    std::string name = CDevice::GetFullName();
    if (!IsInputMode())
        return name;
    const CXNode* router = GetRootNode() != nullptr ? GetRouterNode() : nullptr;
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return name;
    }
    const bool toGroup = GetInputTarget() == kTargetGroup;
    // Either lookup may answer null, in which case the name ends with a text saying that the
    // device or group is missing.
    const CXNode* target = toGroup ? FindTargetGroup(router) : FindTargetDevice(router);
    name += " ";
    if (target != nullptr)
        name += FillTextFormat(GetLang().GetText(kTextTargetFormat), target->GetName(0));
    else
        name += GetLang().GetText(toGroup ? kTextNoTargetGroup : kTextNoTargetDevice);
    return name;
}

std::string CDMXDE::GetTypeName() const
{
    return GetLang().GetText(kTextTypeName);
}

size_t CDMXDE::GetMemorySize() const
{
    return sizeof(*this);
}

void CDMXDE::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags, const std::vector<uint32_t>& groups)
{
    if (GetParent() == nullptr)
        ReportAssert(kModule, __LINE__);
    if (IsOutputMode())
        CDevice::CollectDiagnostics(list, flags, groups);
}

void CDMXDE::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                                std::vector<uint32_t>& counters)
{
    CDevice::GetDiagnosticsData(list, context, counters);
    constexpr uint32_t kUngroupedLoadCheck = 0x20;
    // The node makes the check itself for any other kind this class is built for.
    constexpr uint32_t kDmxLoadKind = 77;
    // All conditions must hold: this kind, the check asked for, an output line and a load. The
    // record is then added if the channel is in no group but 0, which includes an empty list.
    if (GetSubFamily() != kDmxLoadKind || !(context & kUngroupedLoadCheck) || !IsOutputMode() || !IsLoadDevice())
        return;
    std::vector<uint32_t> groups;
    GetGroups(groups);
    // Group 0 is the default group, no group of its own.
    if (std::none_of(groups.begin(), groups.end(), [](uint32_t group) { return group != 0; }))
        list.push_back(DiagnosticsRecord{this, kUngroupedLoadCheck});
}

bool CDMXDE::IsBusy() const
{
    // Idle needs both a live local node and an application mode other than 0; otherwise the
    // channel counts as busy.
    return !(IsLocalNodeLive() && GetApplicationState().GetApplicationMode() != 0);
}

uint32_t CDMXDE::GetBrenikNetDeviceType() const
{
    // Each mode except 1 and 2 answers as an input, so modes 3 to 5 do too, although IsInputMode
    // is false for them.
    return IsOutputMode() ? kOutputDeviceType : kInputDeviceType;
}

bool CDMXDE::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // replyLength is the room in the buffer on entry and the size of the answer on return, so the
    // room is kept before it is overwritten.
    const uint32_t capacity = replyLength;
    const uint32_t replySize = BrenikNetMsg::GetReplySize(query);
    uint32_t word = 0;
    switch (query.GetCommand()) {
    case kQueryDeviceType:
        return AnswerDeviceTypeQuery(query, reply, replyLength);
    case kQueryLoadLevel: {
        // A channel that is no load leaves the query to the base class, as do commands not listed
        // here.
        if (!IsLoadDevice())
            break;
        if (!ReadReplyWord(reply, capacity, word))
            return false;
        const uint16_t level = GetCurrentLevel();
        // A level above kLevelFull is a special value and is answered as it is, without conversion
        // to percent.
        WriteReplyWord(reply, level <= kLevelFull ? (uint32_t{level} + 256) / kLevelsPerPercent : level);
        replyLength = replySize;
        return true;
    }
    case kQueryGroupPowerConsumption:
        // An output outside the group answers true but leaves the reply untouched, so it adds
        // nothing to the total. A member goes on to the plain power query below.
        if (IsOutputMode() && (query.GetGroup() == 0 || !IsInGroup(query.GetGroup(), 0))) {
            replyLength = replySize;
            return true;
        }
        [[fallthrough]];
    case kQueryPowerConsumption: {
        if (!ReadReplyWord(reply, capacity, word))
            return false;
        // An input or a missing device adds no power, yet the query still counts as answered.
        if (IsOutputMode() && !IsMissing()) {
            AddLoadPowerToReply(reply);
        }
        replyLength = replySize;
        return true;
    }
    case kQueryGroupNumberOfLoads:
    case kQueryNumberOfLoads:
        return AnswerNumberOfLoadsQuery(query, reply, replyLength, IsLoadDevice(), word);
    default:
        break;
    }
    return CDevice::ServiceBrenikNetQuery(query, reply, replyLength);
}
