// The design side of CDMXDE: on a receiving line (mode 0) the channel's input
// settings (field 3) are its property entries and its one group is the group
// it sends to; on the other lines its entries are those of every device, the
// load's headings and power only on a sending line (mode 1). Also the
// channel's 4.2x import and upload.
#include "devices/DMXDE.h"

#include <algorithm>
#include <vector>

#include "devices/DMXSubnetInterface.h"
#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"

namespace {

constexpr const char* kModule = "DMXDE_w";

enum InputProperty : uint32_t {
    kPropInputHeading = 186,
    kPropInputFunction = 187,
    kPropInputChannel = 188,
    kPropInputGroup = 189,
    kPropInputGroupOther = 190,
    kPropInputValue = 191,
};

// Entries of every device whose answer the line's mode decides.
enum LineProperty : uint32_t {
    kPropGroupsHeading = 110,
    kPropLevelsHeading = 114,
    kPropLevelLimit = 119,
    kPropPowerReading = 126,
    kPropRatedPower = 127,
};

constexpr uint32_t kModeReceiving = 0;
constexpr uint32_t kModeSending = 1;
// The answer of a channel entry refused with a group target.
constexpr uint32_t kPropGroupRefused = 0;
constexpr uint32_t kMaxGroup = 0xFFFE;
constexpr uint32_t kPropApplied = 1;
// The answer flag of a channel entry without a channel.
constexpr uint32_t kNoChannelFlag = 0x8;
constexpr uint8_t kNoChannel = 255;

// The largest channel value a function takes: the two device functions 64
// devices, the third 252.
constexpr uint32_t kDeviceChannels = 64;
constexpr uint32_t kWideChannels = 252;

bool IsInputProperty(uint32_t id)
{
    return id >= kPropInputHeading && id <= kPropInputValue;
}

// The byte stored for a channel value of the grid (1-based, 0 none, 255 no channel).
uint8_t ChannelByte(uint32_t value, uint32_t channels)
{
    if (value == 0)
        return 0;
    if (value == kNoChannel)
        return kNoChannel;
    return static_cast<uint8_t>(value > channels ? channels - 1 : value - 1);
}

} // namespace

void CDMXDE::BuildProperties(CPropertyList& list)
{
    CDevice::BuildProperties(list);
    CPropertyItem* heading = AddPropertyByKey(list, kPropInputHeading, 0);
    if (heading == nullptr)
        return;
    list.BeginGroup(heading);
    for (uint32_t id = kPropInputFunction; id <= kPropInputValue; ++id)
        AddPropertyByKey(list, id, 0);
    list.EndGroup();
}

void CDMXDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CDevice::NotifyProperty(id, value, apply, states);
    const uint32_t mode = GetLineMode();
    const bool output = mode == 1 || mode == 2;
    for (const uint32_t item : {109u, 114u, 731u, 110u})
        states.push_back({item, output, false, false, 0});
    for (const uint32_t item : {uint32_t{kPropInputFunction}, uint32_t{kPropInputValue}})
        states.push_back({item, !output, false, false, 0});
    states.push_back({kPropInputHeading, !output && IsLoadDevice(), false, false, 0});
    if (id != kPropInputFunction)
        return;
    const bool group = value == kTargetGroup;
    const bool channel = value <= kLastTargetSubnet;
    if (!group && !channel)
        ReportAssert(kModule, __LINE__);
    states.push_back({kPropInputGroup, group, false, false, 0});
    states.push_back({kPropInputGroupOther, group, false, false, 0});
    states.push_back({kPropInputChannel, channel, false, false, 0});
}

bool CDMXDE::GetLineProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first,
                             uint32_t& answer)
{
    const bool sending = GetLineMode() == kModeSending;
    switch (id) {
    case kPropGroupsHeading:
    case kPropLevelsHeading:
        if (sending && IsLoadDevice())
            return false; // the device's heading
        answer = kPropNotSupported;
        return true;
    case kPropLevelLimit:
        break;
    case kPropPowerReading:
    case kPropRatedPower:
        if (!sending)
            return false;
        break;
    default:
        return false;
    }
    if (value == nullptr) {
        answer = kPropSupported;
        return true;
    }
    if (descriptor != nullptr && descriptor->GetSize() != sizeof(uint32_t)) {
        ReportAssert(kModule, __LINE__);
        answer = kPropSizeMismatch;
        return true;
    }
    uint32_t word = GetLevelLimit();
    if (id == kPropPowerReading)
        word = EstimatePowerQuarterWatts();
    else if (id == kPropRatedPower)
        word = GetLoadRating();
    answer = CompareAndCopy(value, &word, sizeof(word), first);
    return true;
}

uint32_t CDMXDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    uint32_t answer = 0;
    if (GetLineProperty(id, value, descriptor, first, answer))
        return answer;
    if (!IsInputProperty(id) || GetLineMode() != kModeReceiving)
        return CDevice::GetProperty(id, value, descriptor, first);
    if (id == kPropInputHeading)
        return IsLoadDevice() ? kPropSupported : kPropNotSupported;
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != sizeof(uint32_t))) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    return GetInputProperty(id, value, first);
}

uint32_t CDMXDE::GetInputProperty(uint32_t id, void* value, bool first)
{
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    const uint8_t function = GetInputTarget();
    const uint8_t channel = GetTargetDevice();
    const uint32_t group = GetTargetGroup();
    const bool groupValid = group <= kMaxGroup;
    switch (id) {
    case kPropInputFunction:
        m_FunctionBeforeEdit = function;
        return number(function);
    case kPropInputChannel: {
        if (function == kTargetGroup)
            return number(groupValid ? group + 1 : 0);
        const bool inRange = channel != kNoChannel && (function > 1 || channel < kDeviceChannels);
        const uint32_t answer = number(inRange ? channel + 1u : kNoChannel);
        return channel == kNoChannel ? answer | kNoChannelFlag : answer;
    }
    case kPropInputGroup:
    case kPropInputGroupOther:
        if (function == kTargetGroup)
            return number(groupValid ? group : 0);
        return number(0xFFFFFFFF) | kNoChannelFlag;
    default: { // kPropInputValue: the stored word, 0 included
        const NodeData* data = GetNodeData();
        return number(data != nullptr ? data->GetFieldU32(kSettingsField, 2) : 0);
    }
    }
}

uint32_t CDMXDE::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    if (!IsInputProperty(id) || GetLineMode() != kModeReceiving)
        return CDevice::SetProperty(id, value, descriptor);
    if (id == kPropInputHeading || (value == nullptr && descriptor == nullptr))
        return kPropSupported;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != sizeof(uint32_t))) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    return SetInputProperty(id, PropertyWordAt(value));
}

uint32_t CDMXDE::SetInputProperty(uint32_t id, uint32_t word)
{
    NodeData* data = GetNodeData();
    if (data == nullptr) {
        ReportAssert(kModule, __LINE__);
        return kPropNotSupported;
    }
    switch (id) {
    case kPropInputFunction:
        return SetInputFunction(word);
    case kPropInputChannel:
        return SetInputChannel(word);
    case kPropInputGroup:
    case kPropInputGroupOther:
        return SetInputGroup(word);
    default: // kPropInputValue
        data->SetFieldU32(kSettingsField, 2, word, true);
        return kPropApplied;
    }
}

uint32_t CDMXDE::SetInputFunction(uint32_t word)
{
    // The byte holds the function: a larger value would store another one.
    if (word > kTargetGroup)
        return kPropRefused;
    const uint8_t old = GetInputTarget();
    const uint32_t group = GetTargetGroup();
    // The channel leaves its group while it still is a group target: once the
    // function is written it no longer counts as in the group.
    if (word != kTargetGroup && old == kTargetGroup && group != 0)
        RemoveGroup(group);
    GetNodeData()->SetFieldByte(kSettingsField, 0, static_cast<uint8_t>(word), true);
    NotifyObservers(ONT_UpdateNode, 0, this);
    // A new group target joins the group its word names (that group is already
    // its own, so AddToGroup would take it as joined).
    if (word == kTargetGroup && old != kTargetGroup && group != 0)
        JoinTargetGroup(group, 1);
    return kPropApplied;
}

uint32_t CDMXDE::SetInputChannel(uint32_t word)
{
    NodeData* data = GetNodeData();
    const uint8_t function = GetInputTarget();
    if (function == kTargetGroup) {
        if (word != 0 && word > kMaxGroup)
            return kPropGroupRefused;
        const uint32_t old = GetTargetGroup();
        if (m_FunctionBeforeEdit == kTargetGroup) {
            if (old != 0) {
                RemoveFromGroup(old, GetID(), 1);
                // Without a new group the word must not name the group left.
                if (word == 0)
                    data->SetFieldU32(kSettingsField, 1, 0, true);
            }
        } else if (old != 0) {
            RemoveGroup(old);
        }
        if (word != 0)
            JoinTargetGroup(word, 1);
    } else if (function <= 1) {
        data->SetFieldByte(kSettingsField, 1, ChannelByte(word, kDeviceChannels), true);
    } else if (function == kLastTargetSubnet) {
        data->SetFieldByte(kSettingsField, 1, ChannelByte(word, kWideChannels), true);
    }
    NotifyObservers(ONT_UpdateNode, 0, this);
    return kPropApplied;
}

uint32_t CDMXDE::SetInputGroup(uint32_t word)
{
    if (GetInputTarget() != kTargetGroup || word > kMaxGroup)
        return kPropRefused;
    RemoveGroup(GetTargetGroup());
    if (word != 0)
        AddToGroup(word, 1);
    NotifyObservers(ONT_UpdateNode, 0, this);
    return kPropApplied;
}

// ---- 4.2x import and upload -----------------------------------------------------------------

namespace {

// A 4.2x channel: its input settings in field 2; its versions and level
// parameters where the channel keeps them.
constexpr unsigned kLegacySettingsField = 2;
constexpr unsigned kLegacyVersionField = 7;
constexpr unsigned kLegacyLevelParameterField = 12;
constexpr unsigned kVersionField = 7;

// Copies the legacy field into field mine of the channel, as far as both reach.
void CopyLegacyField(CDMXDE& device, const C42xNode& legacy, unsigned theirs, unsigned mine)
{
    NodeData* data = device.GetNodeData();
    const uint16_t length = data != nullptr ? std::min(legacy.GetFieldLength(theirs), data->GetFieldLength(mine)) : 0;
    if (length == 0)
        return;
    std::vector<uint8_t> bytes(length);
    if (legacy.GetFieldData(theirs, 0, static_cast<uint16_t>(length - 1), bytes.data()))
        data->SetFieldBytes(mine, 0, bytes.data(), false, length);
}

// The mode of the line the node lives on; 1 without a DMX line.
uint32_t LineModeOf(const CXNode* node)
{
    const auto* line = node != nullptr ? dynamic_cast<const IDMXSubnet*>(node->GetParent()) : nullptr;
    return line != nullptr ? line->GetDMXMode() : CDMXDE::kModeWithoutSubnet;
}

} // namespace

uint32_t CDMXDE::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    CopyLegacyField(*this, *legacy, kLegacySettingsField, kSettingsField);
    const CXNode* parent = GetParent();
    if (parent == nullptr || parent->IsMissing()) {
        ConvertSceneLevelsFromV4(legacy);
        ConvertGroupDataFromV4(legacy);
    } else if (GetInputTarget() == kTargetGroup) {
        // A 4.2x group target counts its groups from 0.
        AddToGroup(GetTargetGroup() + 1, 0);
    }
    if (legacy->GetFieldLength(kLegacyVersionField) != 0)
        CopyLegacyField(*this, *legacy, kLegacyVersionField, kVersionField);
    if (legacy->GetFieldLength(kLegacyLevelParameterField) != 0)
        CopyLegacyField(*this, *legacy, kLegacyLevelParameterField, kLevelParameterField);
    const uint32_t converted = CXNode::ConvertFromV4(legacy);
    BuildGroupAssociations();
    return converted;
}

bool CDMXDE::UploadVariableFields()
{
    // A receiving channel's group is its target group, uploaded with field 3.
    if (LineModeOf(GetMatchedNode()) == kModeReceiving)
        return true;
    return CDevice::UploadVariableFields();
}

bool CDMXDE::UploadClassData(uint32_t context)
{
    bool changed = false;
    UploadField3(changed, context != 0);
    return true;
}

uint32_t CDMXDE::UploadField3(bool& changed, bool send)
{
    CXNode* matched = GetMatchedNode();
    NodeData* data = GetNodeData();
    if (matched == nullptr || data == nullptr || matched->GetNodeData() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    const uint8_t oldFunction = GetInputTarget();
    const uint32_t oldGroup = GetTargetGroup();
    const NodeData* theirs = matched->GetNodeData();
    const uint16_t length = std::min(theirs->GetFieldLength(kSettingsField), data->GetFieldLength(kSettingsField));
    for (uint16_t n = 0; n < length; ++n) {
        const uint8_t byte = theirs->GetFieldData(kSettingsField)[n];
        if (data->GetFieldData(kSettingsField)[n] != byte) {
            data->SetFieldByte(kSettingsField, n, byte, send);
            changed = true;
        }
    }
    const auto* other = dynamic_cast<const CDMXDE*>(matched);
    if (other == nullptr || LineModeOf(matched) != kModeReceiving || other->GetInputTarget() != kTargetGroup)
        return 1;
    const uint32_t group = other->GetTargetGroup();
    // The copy wrote the group word: the group left is the one held before it.
    if (oldFunction == kTargetGroup && oldGroup != 0 && oldGroup != group)
        RemoveFromGroup(oldGroup, GetID(), send ? 1 : 0);
    if (group != 0)
        JoinTargetGroup(group, send ? 1 : 0);
    return 1;
}
