// The design side of CDMXSubnet: its property-grid entries, which of them each
// mode shows, and the rules of their values.
#include <cstring>

#include "devices/GroupListValue.h"
#include "devices/GroupsField.h"
#include "foundation/Diagnostics.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "subnets/DMXSubnet.h"

namespace {

constexpr const char* kModule = "DMXSubnet_w";

// The numeric order carries meaning: range tests and loops below rely on it. From 94 on come the
// port entries, from 100 the serial ones, from 105 the blinds ones, and from 106 the values are
// group lists. A new entry placed inside a range takes on that range's size and visibility.
enum PortProperty : uint32_t {
    kPropPortHeading = 94,
    kPropMode = 95,
    kPropEnabled = 96,
    kPropFramePeriod = 97,
    kPropReceiveMode = 98,
    kPropCondition = 99,
    kPropBaudRate = 100,
    kPropDataBits = 101,
    kPropStopBits = 102,
    kPropParity = 103,
    kPropSerialOption = 104,
    kPropBlindsHeading = 105,
    kPropGroups = 106,
    kPropAddToGroups = 107,
    kPropMemberOfGroups = 108,
};

constexpr uint32_t kPropApplied = 1;
constexpr uint32_t kWordSize = 4;
constexpr uint32_t kGroupListSize = sizeof(GroupListValue);

// Root notifications: the property page is rebuilt; the groups changed.
constexpr uint32_t kNotifyRebuildPage = 0x8000;
constexpr uint32_t kNotifyGroups = 0x4000;

// The serial byte's fields: shift and largest value.
struct SerialBits {
    unsigned shift;
    // Checked before a value is stored, and also used to cut the field out of the byte. For data
    // bits it is 3, so the byte 0xC0 gives (0xC0 >> 6) & 3 = 3.
    uint8_t last;
};
constexpr SerialBits kDataBits{6, 3};
constexpr SerialBits kStopBits{5, 1};
constexpr SerialBits kParity{3, 2};
constexpr SerialBits kSerialOption{2, 1};

bool IsPortProperty(uint32_t id)
{
    return id >= kPropPortHeading && id <= kPropMemberOfGroups;
}

// The blinds heading, 105, lies below the first list entry and so still counts as a word.
uint32_t ValueSize(uint32_t id)
{
    return id >= kPropGroups ? kGroupListSize : kWordSize;
}

bool IsHeading(uint32_t id)
{
    return id == kPropPortHeading || id == kPropBlindsHeading;
}

// Whether the mode shows the entry; the others fall back to the line's base.
bool IsShownIn(uint32_t id, uint32_t mode)
{
    // The higher range must be tested first, since ids from 105 on would also pass the test for
    // 100. Ids 94 to 99 are answered in every mode; the grid hides the frame period and the
    // receiving mode separately, through NotifyProperty().
    if (id >= kPropBlindsHeading)
        return CDMXSubnet::IsBlindsMode(mode);
    if (id >= kPropBaudRate)
        return mode == CDMXSubnet::kModeRS485;
    return true;
}

// Null means that the entry is not part of the serial byte, and the callers then go on to their
// own switch. The pointers refer to constants that last as long as the program.
const SerialBits* SerialBitsOf(uint32_t id)
{
    switch (id) {
    case kPropDataBits:
        return &kDataBits;
    case kPropStopBits:
        return &kStopBits;
    case kPropParity:
        return &kParity;
    case kPropSerialOption:
        return &kSerialOption;
    default:
        return nullptr;
    }
}

void NotifyRoot(CDMXSubnet& port, uint32_t code)
{
    CXNode* root = port.GetRootNode();
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    root->NotifyObservers(code, 0, &port);
}

} // namespace

// Adds the entries of all modes without looking at the current one; which of them show is settled
// by NotifyProperty(). If a heading cannot be added, its whole group is skipped, so BeginGroup()
// and EndGroup() stay paired.
void CDMXSubnet::BuildProperties(CPropertyList& list)
{
    CXNode::BuildProperties(list);
    if (CPropertyItem* heading = AddPropertyByKey(list, kPropPortHeading, 0)) {
        list.BeginGroup(heading);
        for (uint32_t id = kPropMode; id <= kPropSerialOption; ++id)
            AddPropertyByKey(list, id, 0);
        list.EndGroup();
    }
    if (CPropertyItem* heading = AddPropertyByKey(list, kPropBlindsHeading, 0)) {
        list.BeginGroup(heading);
        for (uint32_t id = kPropGroups; id <= kPropMemberOfGroups; ++id)
            AddPropertyByKey(list, id, 0);
        list.EndGroup();
    }
}

// Works from the mode value passed in, not from the stored one, and changes only the states list.
// Value 5 shows the blinds heading and entries 100 to 104 and hides the frame period and receiving
// mode. Value 2 or one above 5 asserts, and every state then goes out as hidden.
void CDMXSubnet::NotifyProperty(uint32_t id, uint32_t value, bool /*apply*/, ShowHideVector& states)
{
    if (id != kPropMode)
        return;
    const bool known = value <= kLastMode && value != kModeDMXRdm;
    if (!known)
        ReportAssert(kModule, __LINE__);
    auto state = [&](uint32_t item, bool show) {
        PropsItemState entry;
        entry.id = item;
        entry.show = known && show;
        states.push_back(entry);
    };
    state(kPropBlindsHeading, IsBlindsMode(value));
    state(kPropFramePeriod, value == kModeDMXOut);
    state(kPropReceiveMode, value == kModeDMXIn);
    for (uint32_t item = kPropBaudRate; item <= kPropSerialOption; ++item)
        state(item, value == kModeRS485);
}

// The checks build on each other. Foreign or hidden ids go to the base class first; then a call
// with neither value nor descriptor merely asks whether the entry is supported; only after that is
// the size compared. Without a descriptor no size is checked, so the caller's buffer must hold 4
// bytes, or a whole GroupListValue for ids 106 to 108.
uint32_t CDMXSubnet::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    if (!IsPortProperty(id) || !IsShownIn(id, GetMode()))
        return CXSubNet::GetProperty(id, value, descriptor, first);
    if (IsHeading(id) || (value == nullptr && descriptor == nullptr))
        return kPropSupported;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != ValueSize(id))) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    if (const SerialBits* bits = SerialBitsOf(id))
        return number((Settings()[kSerialByte] >> bits->shift) & bits->last);
    switch (id) {
    case kPropMode:
        return number(GetMode());
    case kPropEnabled:
        return number(IsEnabled() ? 1 : 0);
    case kPropFramePeriod:
        return number(GetFramePeriod());
    case kPropReceiveMode:
        return number(GetReceiveMode());
    case kPropCondition:
        return number(GetConditionRef());
    case kPropBaudRate:
        return number(GetBaudIndex());
    // Only ids 106 to 108 get here, as headings and serial entries have returned above. The add
    // entry, 107, always starts from an empty list instead of the current groups.
    default: {
        GroupListValue numbers{};
        const CGroupsField* field = Membership();
        if (field != nullptr && id != kPropAddToGroups)
            field->CopyGroupNumbers(numbers);
        const uint32_t answer = CompareAndCopy(value, numbers.data(), sizeof(numbers), first);
        // A full membership makes 107 and 108 read-only, while 106 stays editable.
        const bool readOnly = id != kPropGroups && IsGroupMembershipFull();
        return answer | (readOnly ? kPropReadOnly : 0);
    }
    }
}

uint32_t CDMXSubnet::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    if (!IsPortProperty(id) || !IsShownIn(id, GetMode()))
        return CXSubNet::SetProperty(id, value, descriptor);
    if (IsHeading(id) || (value == nullptr && descriptor == nullptr))
        return kPropSupported;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != ValueSize(id))) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // The list entries are visible in blinds modes only, so the membership found here is also the
    // active one. Id 106 goes to SetGroups() with the list, the other two to AddNewGroups(). The
    // root is notified in both cases.
    if (ValueSize(id) == kGroupListSize) {
        CGroupsField* field = Membership();
        if (field == nullptr)
            return kPropRefused;
        GroupListValue numbers;
        std::memcpy(numbers.data(), value, sizeof(numbers));
        if (id == kPropGroups)
            field->SetGroups(numbers);
        else
            field->AddNewGroups(numbers);
        NotifyRoot(*this, kNotifyGroups);
        return kPropApplied;
    }
    return SetSettingsProperty(id, PropertyWordAt(value));
}

uint32_t CDMXSubnet::SetSettingsProperty(uint32_t id, uint32_t word)
{
    if (const SerialBits* bits = SerialBitsOf(id)) {
        // A larger value must be refused before the shift, or its upper bits would spill into the
        // neighbouring fields.
        if (word > bits->last)
            return kPropRefused;
        // Only the entry's own bits are replaced. Storing data bits 2 in 0xE0 uses mask 0xC0: 0x20
        // remains, 2 << 6 adds 0x80, and the result is 0xA0 with the stop bit kept.
        const uint8_t mask = static_cast<uint8_t>(bits->last << bits->shift);
        const uint8_t serial = static_cast<uint8_t>((Settings()[kSerialByte] & ~mask) | (word << bits->shift));
        SetSettingsByte(kSerialByte, serial, true);
        return kPropApplied;
    }
    switch (id) {
    // The page is rebuilt only after the mode is stored, because IsShownIn() answers by the stored
    // mode.
    case kPropMode:
        if (!ChangeMode(word))
            return kPropRefused;
        NotifyRoot(*this, kNotifyRebuildPage);
        return kPropApplied;
    // Any value other than 0 enables the port. Only bit 0 changes; the other bits of the byte are
    // kept.
    case kPropEnabled: {
        const uint8_t enable = Settings()[kEnableByte];
        SetSettingsByte(kEnableByte, static_cast<uint8_t>(word != 0 ? enable | 0x1 : enable & ~0x1), true);
        return kPropApplied;
    }
    // Accepts 2 to 255 in units of 10 ms, so 20 ms to 2.55 s per frame.
    case kPropFramePeriod:
        // The byte holds the period: a value past it would store another one.
        if (word < kMinPeriod || word > 0xFF)
            return kPropRefused;
        SetSettingsByte(kPeriodByte, static_cast<uint8_t>(word), true);
        return kPropApplied;
    // High byte first, to match GetReceiveMode(): 300 is 0x012C and is stored as 0x01 and 0x2C.
    case kPropReceiveMode:
        if (word > 0xFFFF)
            return kPropRefused;
        SetSettingsByte(kReceiveModeByte, static_cast<uint8_t>(word >> 8), true);
        SetSettingsByte(kReceiveModeByte + 1, static_cast<uint8_t>(word), true);
        return kPropApplied;
    // The reference is stored without a check here; GetConditionRef() validates it each time it is
    // read.
    case kPropCondition:
        SetConditionRef(word, true);
        return kPropApplied;
    case kPropBaudRate:
        if (word > kLastBaud)
            return kPropRefused;
        SetSettingsByte(kBaudByte, static_cast<uint8_t>(word), true);
        return kPropApplied;
    // SetProperty() has dealt with headings and group lists before, so this is reached only with
    // an id that is no setting.
    default:
        ReportAssert(kModule, __LINE__);
        return kPropNotSupported;
    }
}
