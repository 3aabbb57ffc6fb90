// The design side of CDevice: the property entries of a load, its JSON form,
// the import of 4.2x devices and the transfer of group memberships on upload.
#include "devices/Device.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Subject.h"
#include "foundation/tables/JsonKeyNames.h"
#include "devices/GroupsField.h"
#include "model/ApplicationState.h"
#include "model/GroupingRecord.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "model/SystemOptions.h"
#include "settings/JSONObject.h"

namespace {

constexpr const char* kModule = "Device_w.cpp";

// These ids are matched in BuildProperties, GetProperty and SetProperty. An id that is only listed
// there, such as the load reading, falls through both switches and keeps the result of the base
// class.
enum DeviceProperty : uint32_t {
    kPropDeviceCount = 109,
    kPropGroupsHeading = 110,
    kPropGroups = 111,
    kPropAddToGroups = 112,
    kPropMemberOfGroups = 113,
    kPropLevelsHeading = 114,
    kPropOutputLevel = 116,
    kPropPowerOnMode5 = 117,
    kPropPowerOnMode0 = 118,
    kPropLoadLevelEntry = 119,
    kPropMinLevel = 120,
    kPropMaxLevel = 121,
    kPropTempAbsMin = 122,
    kPropTempAbsMax = 123,
    kPropTempScaling = 124,
    kPropTempScalingLowerBound = 125,
    kPropLoadReading = 126,
    kPropLoadRating = 127,
    kPropRVox1 = 128,
    kPropRVox2 = 129,
    kPropRVox3 = 130,
};

// Doubles as the marker of a group property: SetProperty takes the list branch when ValueSizeOf
// returns this size, and every other device property is a 4-byte word.
constexpr uint32_t kGroupListSize = sizeof(GroupListValue);

// A device that is on follows new limits at once, as every level it is sent
// from now on is held to them: the output never shows more than the maximum
// or less than the minimum. Off stays off.
void KeepOutputWithinLimits(CDevice& device)
{
    const uint16_t level = device.GetCurrentLevel();
    // Special values above full are not output levels, so no limit can be compared with them.
    if (level == 0 || level > CDevice::kLevelFull)
        return;
    const uint16_t minimum = device.GetMinLevel();
    const uint16_t maximum = device.GetMaxLevel();
    uint16_t held = level;
    // A limit above full is a special value and holds nothing back. The maximum is tested first,
    // so it wins should the two limits ever cross.
    if (maximum <= CDevice::kLevelFull && held > maximum)
        held = maximum;
    else if (minimum <= CDevice::kLevelFull && held < minimum)
        held = minimum;
    if (held != level)
        device.SetCurrentLevel(held);
}
// 0xFFFF is no group number; UploadVariableFields rejects it too.
constexpr uint32_t kMaxGroupNumber = 0xFFFE;
constexpr uint32_t kLoadRatingMax = 0xFFFE;

// Value kinds of the power-on entry in bits 12-19 of the descriptor's word 1.
constexpr uint32_t kPowerOnKind = 0x43;
constexpr uint32_t kPowerOnKindSubFamily153 = 0x44;
constexpr uint32_t kValueKindMask = 0xFF000;

// High-level editing: user level 3 and up with preference bit 0x20.
constexpr uint32_t kHighLevelEditingUser = 0x4000000;
constexpr uint32_t kPrefHighLevelEditing = 0x20;

// JSON keys of the device's members.
constexpr uint32_t kKeyPowerOn = 264;
constexpr uint32_t kKeyOutputLevel = 265;
constexpr uint32_t kKeyMinLevel = 266;
constexpr uint32_t kKeyMaxLevel = 267;
constexpr uint32_t kKeyLevels = 268;
constexpr uint32_t kKeySysFailLevel = 269;
constexpr uint32_t kKeyCircuitPowerLoading = 270;
constexpr uint32_t kKeyTempAbsMin = 271;
constexpr uint32_t kKeyTempAbsMax = 272;
constexpr uint32_t kKeyTempScaling = 273;
constexpr uint32_t kKeyTempScalingLowerBound = 274;
constexpr uint32_t kKeyGroups = 263;

// 4.2x records.
constexpr unsigned kLegacyUniqueIdField = 1;
constexpr unsigned kLegacyClassDataField = 2;
constexpr unsigned kLegacySceneField = 3;
constexpr unsigned kLegacyGroupSetField = 4;
constexpr unsigned kLegacyVersionField = 7;
constexpr unsigned kClassDataField = 3;
constexpr unsigned kVersionField = 7;
// The legacy set has 256 bits in 32 bytes, but only indexes 0 to 254 are looked up.
constexpr uint32_t kLegacyGroupIndexes = 255;
// Compared before 1 is added to the looked-up id.
constexpr uint16_t kLegacyNoGroup = 0xFFFE;
// Legacy temporary limits are in half-percent units, in words 5 and 6 of field 12.
constexpr unsigned kLegacyTempMinWord = 5;
constexpr unsigned kLegacyTempMaxWord = 6;
constexpr uint32_t kLegacyHalfPercentFull = 200;

// Node kinds that have no place in the ungrouped group.
constexpr uint32_t kFamiliesNeverUngrouped[] = {0, 1, 17};
constexpr uint32_t kFamilyWithoutGroupsFieldException = 2;

// Null until a lookup is installed. It is atomic because the setter and an import may run on
// different threads; ConvertGroupDataFromV4 loads it once and uses that copy for the whole device.
std::atomic<LegacyGroupIdLookup> g_LegacyGroupIdLookup{nullptr};

// Both conditions are read afresh at each call, so a change of user or preference takes effect at
// the next build, read or write of the scaling properties.
bool IsHighLevelEditable()
{
    return GetApplicationState().GetUserMode() >= kHighLevelEditingUser &&
           (GetSystemOptions().GetPreferences() & kPrefHighLevelEditing) != 0;
}

// The size of a device property's value.
uint32_t ValueSizeOf(uint32_t id)
{
    return id == kPropGroups || id == kPropAddToGroups || id == kPropMemberOfGroups ? kGroupListSize : 4;
}

// The same range that SetSceneLevelLow accepts for the power-on entry. Testing it beforehand turns
// a bad value into a refusal instead of an assertion report.
bool IsPowerOnLevel(uint32_t level)
{
    return level <= CDevice::kLevelIgnore || (level >= CDevice::kPowerOnSceneBase && level <= CDevice::kPowerOnSceneLast);
}

// The JSON form of a level as a percentage; the special values above the
// percentage range are written as they are.
double LevelToPercentReal(uint32_t level)
{
    // For example 25600 / 512 gives 50.0. The cast to double keeps the fraction, so 25856 gives
    // 50.5.
    return level > CDevice::kLevelFull ? static_cast<double>(level)
                                       : static_cast<double>(level) / CDevice::kLevelsPerPercent;
}

// Which special values above the percentage range a member may hold.
enum class Specials { None, Ignore, SceneLike, PowerOn };

bool IsAllowedSpecial(uint32_t level, Specials specials)
{
    // PowerOn leaves out levels up to full, although IsPowerOnLevel accepts them: in JSON those
    // must be written as percentages.
    switch (specials) {
    case Specials::None: return false;
    case Specials::Ignore: return level == CDevice::kLevelIgnore;
    case Specials::SceneLike: return level == CDevice::kLevelLast || level == CDevice::kLevelIgnore;
    case Specials::PowerOn: return IsPowerOnLevel(level) && level > CDevice::kLevelFull;
    }
    return false;
}

// Reads a level member of "Levels": 0 to 100 is a percentage (its integer part
// of v x 512); a whole number above the percentage range is a special value as
// written, taken when the member may hold it. Anything else is logged and refused.
bool ReadLevelMember(const rapidjson::Value& levels, const char* name, Specials specials, const CDevice& device,
                     uint16_t& level)
{
    // A missing member is normal and returns without a log line. Whenever the result is false,
    // level keeps its former value, so callers must test the result before using it.
    const rapidjson::Value* value = JSONObject::FindMemberValue(levels, name);
    if (value == nullptr)
        return false;
    if (!value->IsNumber()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDevice::Deserialize - \"%s\" of %s is no number; ignored", name,
                 device.GetNameAtAddress().c_str());
        return false;
    }
    const double v = value->GetDouble();
    if (v >= 0.0 && v <= 100.0) {
        // The cast drops the fraction: 33.3 x 512 = 17049.6 is stored as 17049, and 100 gives
        // 51200, which still fits 16 bits.
        level = static_cast<uint16_t>(v * CDevice::kLevelsPerPercent);
        return true;
    }
    // The range is tested before the cast to an integer, which would be undefined for a double
    // that does not fit. A number between the two ranges, such as 150, is neither a percentage nor
    // a special value and is refused.
    if (v > CDevice::kLevelFull && v <= 0xFFFF && v == std::floor(v) && IsAllowedSpecial(static_cast<uint32_t>(v), specials)) {
        level = static_cast<uint16_t>(v);
        return true;
    }
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDevice::Deserialize - \"%s\" of %s is out of range (%g); ignored", name,
             device.GetNameAtAddress().c_str(), v);
    return false;
}

// Tells the observers of the root node that this device's groups changed. Callers do this once
// after all their changes, not once per group.
void NotifyRootOfGroups(CDevice& device)
{
    CXNode* root = device.GetRootNode();
    // A root without a subject has nobody to tell and is passed over quietly; a device without a
    // root is reported.
    if (root == nullptr || root->GetSubject() == nullptr) {
        if (root == nullptr)
            ReportAssert(kModule, __LINE__);
        return;
    }
    // The list lives only for the duration of the call, so an observer that needs the nodes later
    // must copy them.
    std::vector<CXNode*> nodes{&device};
    root->GetSubject()->NotifyObservers(CDevice::kNotifyGroups, 0, &nodes);
}

// Linear, and so free of any demand on the order of the list, unlike the binary search in
// UploadVariableFields.
bool Contains(const std::vector<uint32_t>& list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Most significant byte first: 01 02 03 04 gives 0x01020304. The caller must supply four readable
// bytes. The casts come before the shifts so that a high first byte does not shift into the sign
// of an int.
uint32_t ReadBE32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

} // namespace

// Must run before 4.2x devices are imported. While the lookup is null, each group bit set in a
// legacy device raises an assertion and that membership is dropped.
void SetLegacyGroupIdLookup(LegacyGroupIdLookup lookup)
{
    g_LegacyGroupIdLookup.store(lookup);
}

LegacyGroupIdLookup GetLegacyGroupIdLookup()
{
    return g_LegacyGroupIdLookup.load();
}

// ---- Groups --------------------------------------------------------------------------------

void CDevice::AddToGroup(uint32_t group, uint32_t send)
{
    // Checked before anything is passed on, so an invalid number changes neither the children nor
    // this device.
    if (group > kMaxGroupNumber) {
        DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "ValidateGroupNumber - Invalid Group %d", static_cast<int>(group));
        return;
    }
    // A device that is no load hands the group to its children first and then still carries on
    // with its own membership below.
    if (!IsLoadDevice()) {
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children)
            child->AddToGroup(group, send);
    }
    // The device's own field holds the membership that is saved and sent.
    if (GetGroupMembership() != nullptr && group != 0)
        SetGroupMemberEx(group, send != 0);
    // Also reached for group 0 and for devices without a membership field: only the write to the
    // field is skipped for them, not the update of the domain and the join.
    UpdateDomainGroupMembership(group, true, send);
    JoinGroup(group, true);
}

// The level notification goes out before the base class takes the device from its views, while
// they can still receive it.
void CDevice::RemoveFromViews()
{
    NotifyLevelChanged();
    CXParent::RemoveFromViews();
}

// ---- Properties ----------------------------------------------------------------------------

void CDevice::BuildProperties(CPropertyList& list)
{
    // The base entries come first, and entries appear in the order they are added. Devices that
    // are no load add nothing of their own.
    CXParent::BuildProperties(list);
    if (!IsLoadDevice())
        return;
    const CApplicationState& state = GetApplicationState();
    const bool levels = HasLevelParameters();
    AddPropertyByKey(list, kPropDeviceCount, 0);
    // Each BeginGroup needs its EndGroup, so both sit inside the test for the heading. In
    // stand-alone mode the heading stays but has no entries.
    if (CPropertyItem* groups = AddPropertyByKey(list, kPropGroupsHeading, 0)) {
        list.BeginGroup(groups);
        if (state.GetStandAlone() != 1) {
            AddPropertyByKey(list, kPropGroups, 0);
            AddPropertyByKey(list, kPropAddToGroups, 0);
            AddPropertyByKey(list, kPropMemberOfGroups, 0);
        }
        list.EndGroup();
    }
    CPropertyItem* heading = AddPropertyByKey(list, kPropLevelsHeading, 0);
    // Without the heading there is no group to fill. Returning before BeginGroup keeps the groups
    // of the list balanced.
    if (heading == nullptr)
        return;
    list.BeginGroup(heading);
    if (levels)
        AddPropertyByKey(list, kPropOutputLevel, 0);
    // At most one of the two power-on entries is added, as they demand start-up modes 5 and 0; in
    // other modes there is none. GetProperty applies the same mode test, so the two must change
    // together.
    if (levels && state.GetStartUpMode() == 5 && !IgnoresProportion())
        AddPropertyByKey(list, kPropPowerOnMode5, 0);
    if (levels && state.GetStartUpMode() == 0)
        AddPropertyByKey(list, kPropPowerOnMode0, 0);
    AddPropertyByKey(list, kPropLoadLevelEntry, 0);
    if (levels) {
        for (const uint32_t id : {kPropMinLevel, kPropMaxLevel, kPropTempAbsMin, kPropTempAbsMax})
            AddPropertyByKey(list, id, 0);
        // GetProperty and SetProperty repeat this condition, because the properties can be reached
        // without the grid.
        if (IsHighLevelEditable()) {
            AddPropertyByKey(list, kPropTempScaling, 0);
            AddPropertyByKey(list, kPropTempScalingLowerBound, 0);
        }
    }
    AddPropertyByKey(list, kPropLoadReading, kPropReadOnly);
    // In RVox mode its three entries take the place of the load rating.
    if (GetRVoxMode()) {
        for (const uint32_t id : {kPropRVox1, kPropRVox2, kPropRVox3})
            AddPropertyByKey(list, id, 0);
    } else {
        AddPropertyByKey(list, kPropLoadRating, 0);
    }
    list.EndGroup();
}

void CDevice::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CXParent::NotifyProperty(id, value, apply, states);
    if (!IsLoadDevice())
        return;
    // The output level is edited only where a level change reaches the lights.
    const CApplicationState& state = GetApplicationState();
    const bool readOnly = state.GetLiveOperationFlag() == 1 || state.GetUserMode() < kUserLevelHighest;
    // The state is added on each notification, whichever property id caused it, so the read-only
    // mark follows the user and the live flag.
    states.push_back({kPropOutputLevel, true, readOnly, false, 0});
}

// This overload only answers whether the name is known for the device; the overload below takes
// the same two names and delivers the value.
bool CDevice::ValidatePropertyText(uint32_t id, const std::string& text)
{
    if (IsLoadDevice() && HasLevelParameters() && (text == "Min level" || text == "Max level"))
        return true;
    return CXParent::ValidatePropertyText(id, text);
}

// Returns 0 for a name that is not one of the two limits or a device without level parameters. For
// a known name the record must be exactly one 32-bit word.
uint32_t CDevice::ValidatePropertyText(const std::string& name, void* record, uint32_t size)
{
    const bool minimum = name == "Min level";
    if (!HasLevelParameters() || (!minimum && name != "Max level"))
        return 0;
    if (record == nullptr || size != sizeof(uint32_t)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // Widened to 32 bits before the copy, since the record is a full word whatever width the
    // getters return.
    const uint32_t level = minimum ? GetMinLevel() : GetMaxLevel();
    return CompareAndCopy(record, &level, sizeof(level), true);
}

// Works in stages: the base class is asked first, an id this device does not handle returns that
// answer, a null value only asks whether the property is supported, and only then is the size
// checked and the value read.
uint32_t CDevice::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    const uint32_t base = CXParent::GetProperty(id, value, descriptor, first);
    if (!IsLoadDevice())
        return base;
    const int32_t mode = GetApplicationState().GetStartUpMode();
    // This first switch decides only whether the property applies at present. Ids missing here
    // never reach the second switch, so a new property needs a case in both.
    switch (id) {
    case kPropDeviceCount: case kPropGroupsHeading: case kPropLevelsHeading: case kPropGroups:
    case kPropAddToGroups: case kPropMemberOfGroups: case kPropOutputLevel: case kPropMinLevel:
    case kPropMaxLevel: case kPropTempAbsMin: case kPropTempAbsMax:
        break;
    case kPropPowerOnMode5:
        if (mode != 5)
            return base;
        break;
    case kPropPowerOnMode0:
        if (mode != 0)
            return base;
        break;
    case kPropTempScaling: case kPropTempScalingLowerBound:
        if (!IsHighLevelEditable())
            return base;
        break;
    default:
        return base;
    }
    // Comes before the size check, so a support query needs no fitting descriptor.
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = ValueSizeOf(id);
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }

    // The getter's result is widened into a local word first, so that four valid bytes are copied.
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    // Fills a fixed list with unused entries at zero. Without groups the list is all zeros, which
    // is what the add entry shows, since it has no present value of its own.
    auto groupList = [&](bool withGroups) {
        uint32_t record[kGroupListEntries] = {};
        if (const auto* field = dynamic_cast<const CGroupsField*>(GetGroupMembershipConst())) {
            GroupListValue numbers{};
            if (withGroups)
                field->CopyGroupNumbers(numbers);
            return CompareAndCopy(value, numbers.data(), sizeof(numbers), first);
        }
        if (withGroups) {
            std::vector<uint32_t> groups;
            GetGroups(groups);
            // Groups beyond the capacity of the list are cut off; the copy must not run past the
            // record.
            std::copy_n(groups.begin(), std::min(groups.size(), kGroupListEntries), record);
        }
        return CompareAndCopy(value, record, sizeof(record), first);
    };
    uint32_t result = 0;
    switch (id) {
    case kPropDeviceCount: case kPropGroupsHeading: case kPropLevelsHeading: {
        result = AccumulateWord(value, 1, first);
        break;
    }
    case kPropGroups:
        result = groupList(true);
        break;
    case kPropAddToGroups:
        // The result is a set of flags: the read-only bit is added to what the copy returned. A
        // full membership cannot take another group, so the entry is locked.
        result = groupList(false) | (IsGroupMembershipFull() ? kPropReadOnly : 0);
        break;
    case kPropMemberOfGroups:
        result = groupList(true) | (IsGroupMembershipFull() ? kPropReadOnly : 0);
        break;
    case kPropOutputLevel:
        // The level is returned even for a device that is not live; the extra flag marks it as
        // such.
        result = number(GetCurrentLevel()) | (IsLive() ? 0 : kPropNotLive);
        break;
    case kPropPowerOnMode5:
        // The grid offers the power-on choices of the device's kind.
        if (PropertyDescriptor* writable = FindWritableDescriptor(descriptor)) {
            const uint32_t kind = GetSubFamily() == 153 ? kPowerOnKindSubFamily153 : kPowerOnKind;
            // Only bits 12 to 19 change: the mask clears them and the kind moves in, for example
            // 0x43 << 12 = 0x43000. The other bits of the word stay as the descriptor had them.
            // Without a writable descriptor the value is still read.
            writable->word1 = (writable->word1 & ~kValueKindMask) | (kind << 12);
        }
        result = number(ReadPowerOnLevel());
        break;
    case kPropPowerOnMode0:
        result = number(ReadPowerOnLevel());
        break;
    case kPropMinLevel:
        result = number(GetMinLevel());
        break;
    case kPropMaxLevel:
        result = number(GetMaxLevel());
        break;
    case kPropTempAbsMin:
        result = number(GetTemporaryAbsoluteMinLevel());
        break;
    case kPropTempAbsMax:
        result = number(GetTemporaryAbsoluteMaxLevel());
        break;
    case kPropTempScaling:
        result = number(GetTemporaryScalingPercentage());
        break;
    case kPropTempScalingLowerBound:
        result = number(GetTemporaryScalingLowerBound());
        break;
    default:
        return base;
    }
    // Applied last and to all values read here; the earlier returns for unsupported ids, support
    // queries and size errors go without it.
    AddRouterMissingBit(result);
    return result;
}

// Follows the stages of GetProperty. Each accepted change is made with sending switched on, and a
// refused value leaves this class's data untouched.
uint32_t CDevice::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    const uint32_t base = CXParent::SetProperty(id, value, descriptor);
    if (!IsLoadDevice())
        return base;
    // The output level and the power-on level of mode 0 can be read through GetProperty but are
    // not in this list, so writing them gives only the result of the base class.
    switch (id) {
    case kPropGroups: case kPropAddToGroups: case kPropMemberOfGroups: case kPropPowerOnMode5:
    case kPropMinLevel: case kPropMaxLevel: case kPropTempAbsMin: case kPropTempAbsMax: case kPropTempScaling:
    case kPropTempScalingLowerBound: case kPropLoadRating:
        break;
    default:
        return base;
    }
    // Only when both pointers are null is this a support query. A null value with a descriptor is
    // a failed write and is reported below.
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    const uint32_t size = ValueSizeOf(id);
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != size)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }

    if (size == kGroupListSize) {
        if (auto* field = dynamic_cast<CGroupsField*>(GetGroupMembership())) {
            GroupListValue numbers;
            std::memcpy(numbers.data(), value, sizeof(numbers));
            // The groups property replaces the whole membership; the other two only add to it. The
            // branch without a groups field keeps the same distinction.
            if (id == kPropGroups)
                field->SetGroups(numbers);
            else
                field->AddNewGroups(numbers);
            NotifyRootOfGroups(*this);
            return kPropSupported;
        }
        uint32_t record[kGroupListEntries];
        std::memcpy(record, value, sizeof(record));
        std::vector<uint32_t> wanted;
        for (const uint32_t group : record) {
            // Zeros are unused entries, and a repeated number is taken once. An invalid number is
            // logged and skipped without giving up the rest of the list.
            if (group == 0 || Contains(wanted, group))
                continue;
            if (group > kMaxGroupNumber) {
                DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "ValidateGroupNumber - Invalid Group %d", static_cast<int>(group));
                continue;
            }
            wanted.push_back(group);
        }
        std::vector<uint32_t> present;
        GetGroups(present);
        // Only the groups property removes memberships. With groups 1 and 2 present and 2 and 3
        // wanted, the device leaves 1, joins 3 and is not touched in 2; through either of the
        // other properties it would stay in 1 as well.
        if (id == kPropGroups) {
            for (const uint32_t group : present) {
                if (!Contains(wanted, group)) {
                    SetGroupMember(group, true);
                    RemoveFromGroup(group, GetID(), 1);
                }
            }
        }
        // Works from the list read before the removals, which is still right here because only
        // unwanted groups were removed.
        for (const uint32_t group : wanted) {
            if (!Contains(present, group))
                AddToGroup(group, 1);
        }
        NotifyRootOfGroups(*this);
        return kPropSupported;
    }

    const uint32_t word = PropertyWordAt(value);
    // Handled ahead of the level parameters because a device without them can still have a rating,
    // and because the rating has its own, higher bound than a level.
    if (id == kPropLoadRating) {
        if (word > kLoadRatingMax)
            return kPropRefused;
        SetLoadRating(word, true);
        return kPropSupported;
    }
    if (!HasLevelParameters())
        return base;
    // The grid hides these below their user level; imports and automation reach them here too.
    if ((id == kPropTempScaling || id == kPropTempScalingLowerBound) && !IsHighLevelEditable()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDevice::SetProperty - property %u of %s needs high-level editing; refused",
                 static_cast<unsigned>(id), GetNameAtAddress().c_str());
        return kPropRefused;
    }
    if (id == kPropPowerOnMode5) {
        if (!IsPowerOnLevel(word))
            return kPropRefused;
        SetSceneLevelLow(kScenePowerOn, static_cast<uint16_t>(word), nullptr, true);
        return kPropSupported;
    }
    // Limits and temporary levels hold percentages only.
    if (word > kLevelFull)
        return kPropRefused;
    // Cannot lose bits: full is 100 x 512 = 51200.
    const auto level = static_cast<uint16_t>(word);
    switch (id) {
    case kPropMinLevel:
        // A minimum under the device's level limit is refused outright, not raised to the limit.
        if (level < GetLevelLimit())
            return kPropRefused;
        SetMinLevel(level, true);
        // The limits must not cross, so the maximum is lifted along. With a maximum of 15360 (30
        // %), a new minimum of 20480 (40 %) makes both 20480.
        if (GetMaxLevel() < level)
            SetMaxLevel(level, true);
        // Runs after both limits have settled; earlier it could hold the output to a maximum that
        // is about to move.
        KeepOutputWithinLimits(*this);
        break;
    case kPropMaxLevel:
        SetMaxLevel(level, true);
        // The mirror case: the limit just set wins and the other one follows. A maximum of 10240
        // (20 %) under a minimum of 15360 pulls the minimum down to 10240.
        if (GetMinLevel() > level)
            SetMinLevel(level, true);
        KeepOutputWithinLimits(*this);
        break;
    case kPropTempAbsMin:
        if (level < GetLevelLimit())
            return kPropRefused;
        SetTemporaryAbsoluteMinLevel(level, true);
        break;
    case kPropTempAbsMax:
        SetTemporaryAbsoluteMaxLevel(level, true);
        if (GetMinLevel() > level)
            SetTemporaryAbsoluteMinLevel(level, true);
        break;
    case kPropTempScaling:
        SetTemporaryScalingPercentage(level, true);
        break;
    case kPropTempScalingLowerBound:
        SetTemporaryScalingLowerBound(level, true);
        break;
    default:
        break;
    }
    return kPropSupported;
}

// ---- JSON form -----------------------------------------------------------------------------

void CDevice::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                        const std::vector<uint32_t>& keys)
{
    CXParent::Serialize(object, allocator, keys);
    if (!IsLoadDevice() || !object.IsObject())
        return;
    // An empty key list asks for everything.
    auto wanted = [&keys](uint32_t key) { return keys.empty() || Contains(keys, key); };
    if (wanted(kKeyGroups) && !IsControlDevice()) {
        std::vector<uint32_t> groups;
        GetGroups(groups);
        rapidjson::Value array(rapidjson::kArrayType);
        // The array is written even when it is empty, so a reader can tell a device without groups
        // from one whose groups were not asked for.
        for (const uint32_t group : groups)
            array.PushBack(group, allocator);
        JSONObject::AddMember(object, kJsonKeyNames[kKeyGroups], array, allocator);
    }
    if (!HasLevelParameters())
        return;
    rapidjson::Value levels(rapidjson::kObjectType);
    // Captures the levels object by reference, so each call adds its member there, and only if its
    // key is wanted.
    auto percent = [&](uint32_t key, uint32_t level) {
        if (wanted(key))
            JSONObject::AddDouble(levels, kJsonKeyNames[key], LevelToPercentReal(level), allocator);
    };
    percent(kKeyOutputLevel, GetCurrentLevel());
    if (wanted(kKeyPowerOn)) {
        const uint32_t powerOn = ReadPowerOnLevel();
        // Written as a whole number, unlike the other levels. The shift by 9 divides by 512 and
        // drops the fraction: 25856, which is 50.5 %, is written as 50. Special values are written
        // unchanged, as ReadLevelMember expects them.
        JSONObject::AddInt(levels, kJsonKeyNames[kKeyPowerOn],
                           static_cast<int32_t>(powerOn > kLevelFull ? powerOn : powerOn >> 9), allocator);
    }
    percent(kKeyMinLevel, GetMinLevel());
    percent(kKeyMaxLevel, GetMaxLevel());
    percent(kKeyTempAbsMin, GetTemporaryAbsoluteMinLevel());
    percent(kKeyTempAbsMax, GetTemporaryAbsoluteMaxLevel());
    percent(kKeyTempScaling, GetTemporaryScalingPercentage());
    percent(kKeyTempScalingLowerBound, GetTemporaryScalingLowerBound());
    // Without this test a key list naming no level would leave an empty object behind.
    if (levels.MemberCount() != 0)
        JSONObject::AddMember(object, kJsonKeyNames[kKeyLevels], levels, allocator);
}

// Members are optional and independent: a bad one is logged and skipped while the rest are still
// taken. The value of send is passed to most level setters, whereas groups are joined with sending
// switched on in any case.
void CDevice::Deserialize(const rapidjson::Value& object, bool send)
{
    CXParent::Deserialize(object, send);
    if (!IsLoadDevice() || !object.IsObject())
        return;
    const std::string name = GetNameAtAddress();
    if (const rapidjson::Value* groups = JSONObject::FindMemberValue(object, kJsonKeyNames[kKeyGroups])) {
        if (!groups->IsArray()) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDevice::Deserialize - \"groups\" of %s is no array; ignored",
                     name.c_str());
        } else {
            // The array only adds memberships: groups the device is in but the array does not name
            // are kept.
            for (const rapidjson::Value& group : groups->GetArray()) {
                if (group.IsUint() && group.GetUint() <= kMaxGroupNumber)
                    AddToGroup(group.GetUint(), 1);
                else
                    DIAG_LOG(DF_INFO, DL_ERROR, 0,
                             "CDevice::Deserialize - an element of \"groups\" of %s is no group number; ignored",
                             name.c_str());
            }
            NotifyRootOfGroups(*this);
        }
    }
    if (!HasLevelParameters())
        return;
    const rapidjson::Value* levels = JSONObject::FindMemberValue(object, kJsonKeyNames[kKeyLevels]);
    if (levels == nullptr)
        return;
    if (!levels->IsObject()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDevice::Deserialize - \"Levels\" of %s is no object; ignored", name.c_str());
        return;
    }
    // Returns true when the level must not be stored and logs the reason. It stands to the right
    // of ReadLevelMember in the conditions, so it sees only a level that was really read.
    auto refusedBelowLimit = [&](uint32_t key, uint16_t level) {
        if (level >= GetLevelLimit())
            return false;
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDevice::Deserialize - \"%s\" of %s is below the level limit %u; ignored",
                 kJsonKeyNames[key], name.c_str(), static_cast<unsigned>(GetLevelLimit()));
        return true;
    };
    uint16_t level = 0;
    if (ReadLevelMember(*levels, kJsonKeyNames[kKeyPowerOn], Specials::PowerOn, *this, level))
        SetSceneLevelLow(kScenePowerOn, level, nullptr, send);
    if (ReadLevelMember(*levels, kJsonKeyNames[kKeyMinLevel], Specials::Ignore, *this, level) &&
        !refusedBelowLimit(kKeyMinLevel, level)) {
        SetMinLevel(level, send);
        if (GetMaxLevel() < level)
            SetMaxLevel(level, send);
    }
    // Read after the minimum, so the maximum wins a conflict. A minimum of 60 and a maximum of 40
    // first store 60, then 40, and the last step pulls the minimum down to 40 as well.
    if (ReadLevelMember(*levels, kJsonKeyNames[kKeyMaxLevel], Specials::Ignore, *this, level)) {
        SetMaxLevel(level, send);
        if (GetMinLevel() > level)
            SetMinLevel(level, send);
    }
    if (ReadLevelMember(*levels, kJsonKeyNames[kKeySysFailLevel], Specials::SceneLike, *this, level))
        StoreSystemFailLevel(level);
    if (const rapidjson::Value* loading = JSONObject::FindMemberValue(*levels, kJsonKeyNames[kKeyCircuitPowerLoading])) {
        // Kept in the level scale of the other members: v x 512.
        const double v = loading->IsNumber() ? loading->GetDouble() : -1.0;
        // A member that is no number became -1 above, which gives -512 here and fails the test for
        // a negative value.
        const double scaled = std::floor(v * kLevelsPerPercent);
        // The rating may exceed 100 %: the bound of 0xFFFE allows values just under 128, as 65534
        // / 512 is about 127.996. A scaled value of exactly 0xFFFF is left out without a log line.
        if (v >= 0.0 && scaled <= kLoadRatingMax)
            SetLoadRating(static_cast<uint32_t>(scaled), send);
        else if (scaled != 0xFFFF)
            DIAG_LOG(DF_INFO, DL_ERROR, 0,
                     "CDevice::Deserialize - \"Circuit Power Loading\" of %s is no load rating; ignored",
                     name.c_str());
    }
    if (ReadLevelMember(*levels, kJsonKeyNames[kKeyTempAbsMin], Specials::None, *this, level) &&
        !refusedBelowLimit(kKeyTempAbsMin, level))
        SetTemporaryAbsoluteMinLevel(level, send);
    if (ReadLevelMember(*levels, kJsonKeyNames[kKeyTempAbsMax], Specials::None, *this, level)) {
        SetTemporaryAbsoluteMaxLevel(level, send);
        if (level < GetMinLevel())
            SetTemporaryAbsoluteMinLevel(level, send);
    }
    if (ReadLevelMember(*levels, kJsonKeyNames[kKeyTempScaling], Specials::None, *this, level))
        SetTemporaryScalingPercentage(level, send);
    if (ReadLevelMember(*levels, kJsonKeyNames[kKeyTempScalingLowerBound], Specials::None, *this, level))
        SetTemporaryScalingLowerBound(level, send);
}

// ---- 4.2x import ---------------------------------------------------------------------------

namespace {

// Copies the legacy field into the same field of the device, as far as both reach.
void CopyLegacyField(CDevice& device, const C42xNode& legacy, unsigned theirs, unsigned mine)
{
    // The shorter field decides, so neither the read nor the write goes past its end. Bytes of a
    // longer device field beyond that length keep their values.
    const uint16_t length = std::min(legacy.GetFieldLength(theirs), device.GetFieldLength(mine));
    if (length == 0 || device.GetNodeData() == nullptr)
        return;
    std::vector<uint8_t> bytes(length);
    // The range is inclusive, hence length - 1, which is why a length of zero had to leave
    // earlier. A failed read leaves the device's field as it was.
    if (!legacy.GetFieldData(theirs, 0, static_cast<uint16_t>(length - 1), bytes.data()))
        return;
    const uint16_t at = device.GetNodeData()->GetFieldOffset(mine);
    SetFieldResult result;
    // The end is inclusive too: six bytes at offset 40 go to 40 through 45. Nothing is sent during
    // an import.
    device.SetField(result, mine, bytes.data(), false, at, static_cast<uint16_t>(at + length - 1));
}

// A 4.2x scene byte: 0..200 half percents, 253 last level, 254 ignore; the rest no level.
uint16_t LegacySceneByteToLevel(uint8_t byte)
{
    // Half percents times 256 give the level scale of 512 per percent: 100 becomes 25600, which is
    // 50 %, and 200 becomes 51200, which is full.
    if (byte <= 200)
        return static_cast<uint16_t>(byte * 256);
    if (byte == 253)
        return CDevice::kLevelLast;
    if (byte == 254)
        return CDevice::kLevelIgnore;
    return 0xFFFF;
}

} // namespace

// Converts the fields of a load first, then lets the base class convert its share, and builds the
// group associations last, when the memberships are in place. The result is that of the base
// class, or 0 without a legacy node. Devices that are no load use the base conversion alone.
uint32_t CDevice::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    if (!IsLoadDevice())
        return CXParent::ConvertFromV4(legacy);
    // Three outcomes: an absent field leaves the present id alone, four readable bytes give the
    // id, and a field that is too short or unreadable sets all ones in both parts.
    if (const uint16_t length = legacy->GetFieldLength(kLegacyUniqueIdField); length != 0) {
        uint8_t bytes[4] = {};
        if (length >= 4 && legacy->GetFieldData(kLegacyUniqueIdField, 0, 3, bytes))
            SetUniqueID(ReadBE32(bytes), 0, false);
        else
            SetUniqueID(0xFFFFFFFF, 0xFFFFFFFF, false);
    }
    CopyLegacyField(*this, *legacy, kLegacyClassDataField, kClassDataField);
    ConvertSceneLevelsFromV4(legacy);
    ConvertGroupDataFromV4(legacy);
    CopyLegacyField(*this, *legacy, kLegacyVersionField, kVersionField);
    // A legacy device without this field keeps the level parameters it already has.
    if (legacy->GetFieldLength(kLevelParameterField) != 0) {
        CopyLegacyField(*this, *legacy, kLevelParameterField, kLevelParameterField);
        if (HasLevelParameters()) {
            // Read both first: the minimum's setter writes over the legacy word 5.
            const uint32_t minimum = GetLevelParameter(kLegacyTempMinWord);
            const uint32_t maximum = GetLevelParameter(kLegacyTempMaxWord);
            auto toLevel = [this](uint32_t halfPercents, const char* what) -> uint32_t {
                // For example 150 half percents give 150 x 51200 / 200 = 38400, which is 75 %.
                // Multiplying before dividing keeps the precision, and the largest product, 200 x
                // 51200, fits 32 bits easily.
                if (halfPercents <= kLegacyHalfPercentFull)
                    return halfPercents * kLevelFull / kLegacyHalfPercentFull;
                DIAG_LOG(DF_FILES, DL_ERROR, 0, "CDevice::ConvertFromV4 - %s of %s is %u half percents; full taken",
                         what, GetNameAtAddress().c_str(), static_cast<unsigned>(halfPercents));
                return kLevelFull;
            };
            const uint32_t minimumLevel = toLevel(minimum, "the temporary minimum");
            const uint32_t maximumLevel = toLevel(maximum, "the temporary maximum");
            // The copied words are no levels; they are replaced whether or not the setters take the values.
            SetLevelParameter(kTempAbsMinWord, kLevelFull, false);
            // Full is therefore what remains for a temporary limit whose setter turns the
            // converted value down.
            SetLevelParameter(kTempAbsMaxWord, kLevelFull, false);
            SetTemporaryAbsoluteMinLevel(minimumLevel, false);
            SetTemporaryAbsoluteMaxLevel(maximumLevel, false);
        }
    }
    const uint32_t converted = CXParent::ConvertFromV4(legacy);
    BuildGroupAssociations();
    return converted;
}

// Turns the legacy table of one byte per scene into the device's table of two bytes per scene and
// writes it in a single SetField, without sending.
void CDevice::ConvertSceneLevelsFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr || GetNodeData() == nullptr)
        return;
    const uint16_t mine = GetFieldLength(kSceneField);
    // The own field is halved because each entry takes two bytes. A legacy table of 16 bytes and
    // an own field of 64 give min(16, 32) = 16 entries; the later scenes keep their levels.
    const uint16_t entries = std::min<uint16_t>(legacy->GetFieldLength(kLegacySceneField), mine / 2);
    if (entries == 0)
        return;
    std::vector<uint8_t> bytes(entries);
    if (!legacy->GetFieldData(kLegacySceneField, 0, static_cast<uint16_t>(entries - 1), bytes.data()))
        return;
    std::vector<uint8_t> table(static_cast<size_t>(entries) * 2);
    for (size_t i = 0; i < entries; ++i) {
        // Stored high byte first, the order in which SetSceneLevelLow writes single entries.
        const uint16_t level = LegacySceneByteToLevel(bytes[i]);
        table[2 * i] = static_cast<uint8_t>(level >> 8);
        table[2 * i + 1] = static_cast<uint8_t>(level);
    }
    const uint16_t at = GetNodeData()->GetFieldOffset(kSceneField);
    SetFieldResult result;
    SetField(result, kSceneField, table.data(), false, at, static_cast<uint16_t>(at + table.size() - 1));
}

// Reads the legacy membership as a bit set of group indexes, translates each index through the
// installed lookup and joins the resulting group. Nothing is sent.
void CDevice::ConvertGroupDataFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return;
    // The global lock is taken for each join separately, so it is not held while the lookup runs.
    auto join = [this](uint32_t group) {
        CCSLockGuard global(&GetGlobalLock(), "CDevice::ConvertGroupDataFromV4");
        AddToGroup(group, 0);
    };
    // Without a full 32-byte set there is nothing to translate; the groups the device already
    // reports are joined instead, so that their domain and group links are made.
    if (legacy->GetFieldLength(kLegacyGroupSetField) < 32) {
        std::vector<uint32_t> groups;
        GetGroups(groups);
        for (const uint32_t group : groups)
            join(group);
        return;
    }
    uint8_t bytes[32] = {};
    if (!legacy->GetFieldData(kLegacyGroupSetField, 0, 31, bytes))
        return;
    uint32_t words[8];
    // The 32 bytes are eight words with the high byte first; reading them in another order would
    // select the wrong groups.
    for (size_t i = 0; i < 8; ++i)
        words[i] = ReadBE32(bytes + 4 * i);
    const LegacyGroupIdLookup lookup = g_LegacyGroupIdLookup.load();
    for (uint32_t index = 0; index < kLegacyGroupIndexes; ++index) {
        // Index 37, for example, is bit 5 of word 1, since 37 / 32 = 1 and 37 % 32 = 5.
        if ((words[index / 32] & (1u << (index % 32))) == 0)
            continue;
        uint16_t id = 0;
        // An index that cannot be resolved costs only that one membership; the loop goes on with
        // the next.
        if (lookup == nullptr || !lookup(legacy, index, id)) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // Legacy ids count from 0 while group 0 here stands for the ungrouped devices, so id 0
        // becomes group 1.
        if (id != kLegacyNoGroup)
            join(static_cast<uint32_t>(id) + 1);
    }
}

// ---- Upload --------------------------------------------------------------------------------

bool CDevice::UploadVariableFields()
{
    if (!IsLoadDevice())
        return true;
    // The matched node is the source: this device gives up and joins groups until its membership
    // follows that of the node.
    CXNode* matched = GetMatchedNode();
    if (matched == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (auto* field = dynamic_cast<CGroupsField*>(GetGroupMembership())) {
        // A groups field does the whole transfer itself; the comparison below is only for devices
        // without one.
        field->UploadGroups(matched);
        return true;
    }
    std::vector<uint32_t> theirs;
    matched->GetGroups(theirs);
    // The binary search below depends on this order.
    std::sort(theirs.begin(), theirs.end());
    std::vector<uint32_t> mine;
    GetGroups(mine);
    // Leaving comes before joining. The list is a copy, so removing memberships does not disturb
    // the loop.
    for (const uint32_t group : mine) {
        if (!std::binary_search(theirs.begin(), theirs.end(), group)) {
            SetGroupMember(group, true);
            RemoveFromGroup(group, GetID(), 1);
        }
    }
    for (const uint32_t group : theirs) {
        if (Contains(mine, group))
            continue;
        if (group == 0 || group == 0xFFFF) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // The group is carried over between the groups nodes of the two trees. The number that
        // comes back, not the one asked for, is joined; 0 and 0xFFFF mean there is no group to
        // join.
        const uint32_t synced = SyncChildNameBetweenParents(group, GetGroupsNode(), matched->GetGroupsNode());
        if (synced != 0 && synced != 0xFFFF)
            AddToGroup(synced, 1);
    }
    // A source in no group at all puts this device into group 0, except for the listed families
    // and for family 2 when it has no membership field.
    if (theirs.empty()) {
        const uint32_t family = GetFamily();
        const bool excepted =
            std::find(std::begin(kFamiliesNeverUngrouped), std::end(kFamiliesNeverUngrouped), family) !=
                std::end(kFamiliesNeverUngrouped) ||
            (family == kFamilyWithoutGroupsFieldException && GetGroupMembership() == nullptr);
        if (!excepted)
            JoinGroup(0, false);
    }
    return true;
}

// True only if the device has no live counterpart yet and its parent is matched to a node that
// still has room for another child. A device without a parent, or whose parent has no match, gives
// false.
bool CDevice::NeedsCreate() const
{
    if (const CXNode* matched = GetMatchedNode(); matched != nullptr && matched->IsLive())
        return false;
    const CXNode* subnet = GetParent();
    const CXNode* live = subnet != nullptr ? subnet->GetMatchedNode() : nullptr;
    return live != nullptr && live->GetChildCount() < live->GetMaxChildren();
}

// ---- Diagnostics ---------------------------------------------------------------------------

void CDevice::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                 const std::vector<uint32_t>& groups)
{
    // The flags combine two choices: bits 0x1 and 0x2 select loads and control devices, bits 0x40
    // and 0x80 select the ungrouped and the by-group records.
    CXParent::CollectDiagnostics(list, flags, groups);
    // A device that is both is listed once, as a control device, when both bits are set; with 0x1
    // alone it is listed as a load.
    const bool control = (flags & 0x2) && IsControlDevice();
    const bool load = !control && (flags & 0x1) && IsLoadDevice();
    if (!control && !load)
        return;
    // The record's kind word: the device's kind bit with the scope's bit.
    const uint32_t kind = control ? 0x2u : 0x1u;
    // The kind word is 0x41 for an ungrouped load and 0x42 for an ungrouped control device.
    if ((flags & 0x40) && IsUngrouped())
        list.push_back({this, 0x40 | kind, {0}});
    // By group: one record per requested group the device is in, under that
    // group's number (0: the device is in no group).
    if (flags & 0x80) {
        // A load in groups 3 and 5 that is asked about 3, 4 and 5 gives two records of kind 0x81,
        // one under 3 and one under 5.
        for (const uint32_t group : groups) {
            if (IsInGroup(group, 0)) {
                GroupingRecord record{this, 0x80 | kind, {group}};
                record.group = group;
                list.push_back(std::move(record));
            }
        }
    }
}
