// The design side of CDMXDE: on a receiving line (mode 0) the channel's input
// settings (field 3) are its property entries; on the other lines the
// channel's entries are those of every device.
#include "devices/DMXDE.h"

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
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

constexpr uint32_t kModeReceiving = 0;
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

uint32_t CDMXDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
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
    const bool groupValid = group <= 0xFFFE;
    switch (id) {
    case kPropInputFunction:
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
    const uint8_t function = GetInputTarget();
    switch (id) {
    case kPropInputFunction: {
        const uint32_t group = GetTargetGroup();
        data->SetFieldByte(kSettingsField, 0, static_cast<uint8_t>(word), true);
        NotifyObservers(ONT_UpdateNode, 0, this);
        if (static_cast<uint8_t>(word) != kTargetGroup) {
            if (group != 0)
                RemoveGroup(group);
        } else if (group != 0) {
            AddToGroup(group, 1);
        }
        return kPropApplied;
    }
    case kPropInputChannel:
        if (function == kTargetGroup)
            return kPropRefused; // the group is edited through its own entries
        if (function <= 1)
            data->SetFieldByte(kSettingsField, 1, ChannelByte(word, kDeviceChannels), true);
        else if (function == kLastTargetSubnet)
            data->SetFieldByte(kSettingsField, 1, ChannelByte(word, kWideChannels), true);
        NotifyObservers(ONT_UpdateNode, 0, this);
        return kPropApplied;
    case kPropInputGroup:
    case kPropInputGroupOther:
        // Changing the target group belongs to the group editing, not offered here.
        return kPropRefused;
    default: // kPropInputValue
        data->SetFieldU32(kSettingsField, 2, word, true);
        return kPropApplied;
    }
}
