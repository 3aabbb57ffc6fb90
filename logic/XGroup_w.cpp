// The design side of a group node: its texts, properties, design-file record,
// version 4.2x import, upload and the flags word.
#include <arpa/inet.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "logic/GroupMemb.h"
#include "logic/XGroup.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "model/XParent.h"
#include "model/records/BrenikNetMsg.h"

namespace {

constexpr const char* kModule = "XGroup_w";

// Language texts.
constexpr uint32_t kTextBroadcast = 63;
constexpr uint32_t kTextNoSceneRecalled = 892;
constexpr uint32_t kTextUngrouped = 912;
constexpr uint32_t kTextGroup = 941;
constexpr uint32_t kTextMaximum = 971;
constexpr uint32_t kTextMinimum = 972;
constexpr uint32_t kTextOff = 1102;
constexpr uint32_t kTextBlock = 2948;

// Properties.
constexpr uint32_t kPropReference = 3;
constexpr uint32_t kPropCount = 731;
constexpr uint32_t kPropClusters = 732;
constexpr uint32_t kPropRouters = 733;
constexpr uint32_t kPropLastScenes = 734;
constexpr uint32_t kPropLastScenesCopy = 735;
constexpr uint32_t kMemberTextSize = 1160;
// The answer of the count entry.
constexpr uint32_t kCountAnswer = 0x1F001C01;
// The access level from which the group's numbers and lists may be edited.
constexpr uint32_t kEditLevel = 0x4000000;

// The text-protocol query of a group's name.
constexpr uint16_t kQueryGroupName = 105;

const std::string& Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

bool IsEditLevel()
{
    return GetApplicationState().GetUserMode() >= kEditLevel;
}

uint32_t PropertySize(uint32_t id)
{
    switch (id) {
    case kPropReference:
    case kPropCount:
        return 4;
    case kPropClusters:
    case kPropRouters:
        return kMemberTextSize;
    case kPropLastScenes:
    case kPropLastScenesCopy:
        return LastScenesRecord::kSize;
    default:
        return 0;
    }
}

// The edited text, read no further than its value, with or without a zero.
std::string PropertyText(const void* value)
{
    const char* text = static_cast<const char*>(value);
    return std::string(text, strnlen(text, kMemberTextSize));
}

} // namespace

// ---- Texts ------------------------------------------------------------------------------------------

std::string CXGroup::GetTypeName() const
{
    const uint32_t number = GetID();
    if (number == kUngroupedGroup)
        return Text(kTextUngrouped);
    if (number == kBroadcastGroup)
        return Text(kTextBroadcast);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s %u", Text(kTextGroup).c_str(), static_cast<unsigned>(number));
    return buffer;
}

std::string CXGroup::GetGroupText(bool withParents, uint32_t context) const
{
    const uint32_t number = GetID();
    if (number != kUngroupedGroup && number != kBroadcastGroup)
        return GetAddressPath(withParents, context, 0);
    const CXParent* parent = GetParent();
    std::string text = parent != nullptr ? parent->GetAddressPath(withParents, context, 0) : std::string();
    return text + "." + Text(number == kUngroupedGroup ? kTextUngrouped : kTextBroadcast);
}

std::string GetSceneCodeShortText(uint32_t code)
{
    const uint32_t low = code & 0xFF;
    if (low < 128)
        return std::to_string(low + 1);
    switch (low) {
    case 128:
        return GetLang().GetTextA(kTextOff);
    case 129:
        return GetLang().GetTextA(kTextMinimum);
    case 130:
        return GetLang().GetTextA(kTextMaximum);
    case 131:
        return "PO";
    case 132:
        return "SF";
    case 133:
        return "PF";
    case 134:
        return "LL";
    default:
        return low >= 137 && low <= 237 ? "P" : "";
    }
}

std::string CXGroup::GetLastScenesText(const LastScenesRecord& record)
{
    std::string text;
    for (unsigned block = 0; block < LastScenesRecord::kBlocks; ++block) {
        if (block != 0)
            text += ":";
        const uint16_t word = record.GetWord(block);
        text += word == LastScenesRecord::kNone ? std::string("NSR") : GetSceneCodeShortText(word);
    }
    return text;
}

std::string CXGroup::GetLastSceneText(const LastScenesRecord& record)
{
    const uint16_t code = record.GetWord(LastScenesRecord::kGroupWord);
    if (code == LastScenesRecord::kNone)
        return Text(kTextNoSceneRecalled);
    if (code > 127 || code < 16)
        return GetSceneCodeShortText(code);
    return GetSceneCodeShortText(code % 16) + " (" + Text(kTextBlock) + " " + std::to_string(code / 16 + 1) + ")";
}

// ---- Kinds and queries --------------------------------------------------------------------------------

bool CXGroup::IsSelectable() const
{
    return GetSubFamily() == kGroupKind;
}

bool CXGroup::IsEditable() const
{
    const uint32_t kind = GetSubFamily();
    return kind != kUngroupedKind && kind != kBroadcastKind;
}

bool CXGroup::IsEmpty() const
{
    return GetName(1).empty();
}

bool CXGroup::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (query.GetCommand() != kQueryGroupName)
        return false;
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const std::string name = GetName(0);
    const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(name.size()), replyLength);
    if (length > 0)
        std::memcpy(reply, name.data(), length);
    replyLength = length;
    return true;
}

// ---- Properties ---------------------------------------------------------------------------------------

uint32_t CXGroup::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // The ids the group answers itself; the base form would write its own
    // value into the buffer first, which spoils the comparison over a selection.
    const uint32_t kind = GetSubFamily();
    bool own = false;
    switch (id) {
    case kPropReference:
    case kPropRouters:
        own = true;
        break;
    case kPropCount:
    case kPropLastScenes:
    case kPropLastScenesCopy:
        own = kind == kGroupKind || kind == kBroadcastKind;
        break;
    case kPropClusters:
        own = kind == kGroupKind;
        break;
    default:
        break;
    }
    if (!own)
        return CXNode::GetProperty(id, value, descriptor, first);
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = PropertySize(id);
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    auto text = [&](const std::string& source) {
        std::vector<char> bounded(size, 0);
        std::memcpy(bounded.data(), source.data(), std::min<size_t>(source.size(), size - 1));
        return CompareAndCopy(value, bounded.data(), size, first);
    };
    switch (id) {
    case kPropReference: {
        const uint32_t reference = GetRefNumber();
        const uint32_t word = reference != 0 ? reference : GetID();
        uint32_t result = CompareAndCopy(value, &word, sizeof word, first);
        if (!IsEditLevel())
            result |= kPropReadOnly;
        return result;
    }
    case kPropCount:
        AccumulateWord(value, 1, first);
        return kCountAnswer;
    case kPropClusters: {
        const CGroupMemb* list = GetClusterMembers();
        return text(list != nullptr ? list->ToText(2) : std::string());
    }
    case kPropRouters: {
        const CGroupMemb* list = GetRouterMembers();
        return text(list != nullptr ? list->ToText(0) : std::string());
    }
    default: {
        const LastScenesRecord record = GetLastScenes();
        return CompareAndCopy(value, record.bytes, sizeof record.bytes, first) | kPropReadOnly;
    }
    }
}

uint32_t CXGroup::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    const uint32_t base = CXNode::SetProperty(id, value, descriptor);
    switch (id) {
    case kPropReference:
        break;
    case kPropClusters:
        if (GetSubFamily() != kGroupKind)
            return base;
        break;
    case kPropRouters:
        if (HasFlag(Design))
            return base;
        break;
    default:
        return base;
    }
    const uint32_t size = PropertySize(id);
    if (value == nullptr) {
        if (descriptor == nullptr)
            return kPropSupported;
        return base;
    }
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    if (!IsEditLevel())
        return base;
    switch (id) {
    case kPropReference: {
        uint32_t reference = 0;
        std::memcpy(&reference, value, sizeof reference);
        if (reference != 0)
            SetRefNumber(reference, true);
        return base;
    }
    case kPropClusters:
        if (CGroupMemb* list = GetClusterMembers())
            list->FromText(PropertyText(value), 2);
        NotifyObservers(ONT_UpdateNode, 0);
        return kPropSupported;
    default:
        if (CGroupMemb* list = GetRouterMembers())
            list->FromText(PropertyText(value), 0);
        NotifyObservers(ONT_UpdateNode, 0);
        return kPropSupported;
    }
}

// ---- Design file, import and upload -------------------------------------------------------------------

void CXGroup::Save(IRecordWriter* fileManager)
{
    if (fileManager == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t number = GetID();
    if (number == kUngroupedGroup || number == kBroadcastGroup)
        return;
    CXNode::Save(fileManager);
}

uint32_t CXGroup::ConvertFromV4(const C42xNode* legacy)
{
    if (!HasFlag(Design) || legacy == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return CXNode::ConvertFromV4(legacy);
}

bool CXGroup::IsUploadNeeded(uint32_t /*context*/) const
{
    auto* matched = dynamic_cast<CXGroup*>(GetMatchedNode());
    if (matched == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t flags = GetFlagsWord();
    if (matched->GetFlagsWord() == flags)
        return false;
    matched->SetFlagsWord(flags, true);
    return true;
}

// ---- Flags word ---------------------------------------------------------------------------------------

uint32_t CXGroup::GetFlagsWord() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kFlagsField) < 4) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    return data->GetFieldU32(kFlagsField, 0);
}

bool CXGroup::SetFlagsWord(uint32_t value, bool track)
{
    NodeData* data = GetNodeData();
    if (data == nullptr)
        return false;
    const uint32_t net = htonl(value);
    if (data->SetFieldBytes(kFlagsField, 0, &net, track, 4) == 0)
        return false;
    NotifyObservers(ONT_UpdateNode, 0);
    return true;
}
