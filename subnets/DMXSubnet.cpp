/*
 * Keeps the settings of one serial port in node field 3 and lets the mode stored there decide how
 * the node behaves. Getters read the raw bytes through Settings(), and changes go through the
 * field store so that observers can be told. In the blinds modes GetGroupMembership() hands out
 * the port's own groups field; in the DMX modes it gives null, and most group methods then fall
 * back to the base classes. Child counts, tooltips and diagnostics also depend on GetMode().
 * Incoming blinds commands are only logged, while other commands go on to the queue.
 */
#include "subnets/DMXSubnet.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/GroupsField.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "DMXSubnet";

// The feature of the blinds-command log lines.
constexpr uint32_t kBlindsFeature = 0x20004;

// The settings field is 12 bytes; bytes 1 and 3 are not used.
constexpr size_t kSettingsSize = 12;

// A 4.2x port keeps its settings in field 2.
constexpr unsigned kLegacySettingsField = 2;

// Language texts.
constexpr uint32_t kTextPortDisabled = 569;
constexpr uint32_t kTextPortEnabled = 570;
constexpr uint32_t kTextBlindsIgnored = 571;
// Indexed by GetMode(), so the order must follow the Mode enum and there must be one entry for
// each mode from 0 to kLastMode.
constexpr uint32_t kTypeNames[] = {564, 565, 2150, 2136, 2137, 2138};

// The membership holds more than this many bytes of entries when it is full.
constexpr size_t kMembershipFullBytes = 1023;
} // namespace

// Clears the field first, so that bytes without a default of their own start at zero, then stores
// the defaults without notifying. If the field is missing or too short the constructor stops early
// and adds no groups field, so code that uses the membership has to cope with null.
CDMXSubnet::CDMXSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXSubNet(productId, id, productInfo)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kSettingsField) < kSettingsSize) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::memset(data->GetFieldData(kSettingsField), 0, kSettingsSize);
    m_LastPacketLength = 0;
    // Mode and period are neighbours, bytes 6 and 7, and go in as one pair. The position counts in
    // pairs: 6 / 2 = 3, and the third pair after the first starts at byte 6.
    const uint8_t modeAndPeriod[2] = {static_cast<uint8_t>(kModeDMXIn), kDefaultPeriod};
    data->SetFieldBytes(kSettingsField, kModeByte / 2, modeAndPeriod, false, sizeof(modeAndPeriod));
    data->SetFieldByte(kSettingsField, kEnableByte, 0x1, false);
    data->SetFieldU32(kSettingsField, kConditionWord, kConditionAlways, false);
    data->SetFieldByte(kSettingsField, kBaudByte, kDefaultBaud, false);
    // Data bits sit in the top two bits: 3 << 6 gives 0xC0, with stop bits, parity and serial
    // option left at 0.
    data->SetFieldByte(kSettingsField, kSerialByte, static_cast<uint8_t>(kDefaultDataBits << 6), false);
    if (m_PortState != 0)
        ReportAssert(kModule, __LINE__);
    CVarLenFields* fields = GetVarLenFields();
    if (fields == nullptr) {
        ReportAssert("VarLenFields", __LINE__);
        return;
    }
    // Membership() looks for the groups field at index 0, so it has to stay the first
    // variable-length field of this node.
    fields->AddField(new CGroupsField(this));
    fields->SetNode(this);
}

// Names the CXSubNet helper explicitly and passes true, where the DestructorHelper() override
// passes false. Both call KillThreadAndEvents() before the base clean-up starts.
CDMXSubnet::~CDMXSubnet()
{
    KillThreadAndEvents();
    CXSubNet::DestructorHelper(true);
}

void CDMXSubnet::DestructorHelper()
{
    KillThreadAndEvents();
    CXSubNet::DestructorHelper(false);
}

size_t CDMXSubnet::GetMemorySize() const
{
    return CXParent::GetMemorySize() + sizeof(*this);
}

// ---- Settings -------------------------------------------------------------------------------

const uint8_t* CDMXSubnet::Settings() const
{
    // Stands in when the field is missing or short. The getters can therefore read bytes 0 to 11
    // without a check of their own, and such a port reads as disabled and in mode 0.
    static const uint8_t kNone[kSettingsSize] = {};
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kSettingsField) < kSettingsSize)
        return kNone;
    return data->GetFieldData(kSettingsField);
}

// Does nothing without node data. The new value replaces the whole byte, so a caller that changes
// single bits must merge them with the old byte first, as SetSettingsProperty() does.
void CDMXSubnet::SetSettingsByte(unsigned offset, uint8_t value, bool notify)
{
    if (NodeData* data = GetNodeData())
        data->SetFieldByte(kSettingsField, offset, value, notify);
}

// Code that picks behaviour by mode should use this and not GetStoredMode(): a stored 9 comes back
// as 0, which also keeps the index into kTypeNames in range.
uint32_t CDMXSubnet::GetMode() const
{
    const uint32_t mode = GetStoredMode();
    return mode > kLastMode ? kModeDMXIn : mode;
}

// High byte first: bytes 0x01 and 0x2C give 0x012C, which is 300.
uint16_t CDMXSubnet::GetReceiveMode() const
{
    const uint8_t* settings = Settings();
    return static_cast<uint16_t>(settings[kReceiveModeByte] << 8 | settings[kReceiveModeByte + 1]);
}

// The order matters, because GetGroupMembership() answers by the stored mode. Groups are left
// while the old mode still applies, and associations are built only after the new one is stored.
// Going from 3 to 0 leaves the groups and updates the channels; going from 0 to 4 only builds
// associations; going from 3 to 5 does both group steps. Setting the current mode again runs the
// same steps.
bool CDMXSubnet::ChangeMode(uint32_t mode)
{
    if (mode > kLastMode)
        return false;
    if (GetGroupMembership() != nullptr)
        LeaveGroup(0xFFFFFFFF);
    SetSettingsByte(kModeByte, static_cast<uint8_t>(mode), true);
    NotifyObservers(ONT_UpdateNode, 0, this);
    // The channels are told as well, since whether they count as usable children depends on the
    // port's mode.
    if (IsChannelMode(mode)) {
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children)
            child->NotifyObservers(ONT_UpdateNode, 0, child);
    }
    if (GetGroupMembership() != nullptr)
        BuildGroupAssociations();
    return true;
}

// ---- Messages -------------------------------------------------------------------------------

void CDMXSubnet::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Blinds commands end here: they are not passed to the queue and the reply buffer stays
    // untouched.
    if (msg.GetCommand() != kBlindsControlCommand) {
        CXQueue::MessageIn(msg, replyBuffer);
        return;
    }
    HandleBlindsMessage(msg);
}

// Byte 0 of the payload names the protocol and decides the layout of the rest. The protocol is
// taken from the message, not from the port's mode. A disabled port, or one whose state has the
// ignore bit set, drops the command before anything is read.
void CDMXSubnet::HandleBlindsMessage(CXMsg& msg)
{
    if (!IsEnabled() || (m_PortState & kPortStateIgnoreBlinds) != 0)
        return;
    const uint8_t* payload = msg.GetPayload();
    // A null payload counts as size 0, so the check below ends the call before payload[0] is
    // touched.
    const uint32_t size = payload != nullptr ? msg.GetPayloadSize() : 0;
    // A payload too short for its protocol's fields is not read past its end.
    auto byteAt = [&](uint32_t at) -> uint32_t { return at < size ? payload[at] : 0; };
    if (size == 0)
        return;
    switch (payload[0]) {
    // The address is 24 bits, high byte first: bytes 5 to 7 of 0x12, 0x34, 0x56 give 0x123456. The
    // parameter is 16 bits from bytes 10 and 11. With a payload of only 9 bytes the parameter
    // reads as 0 while address and command are still complete.
    case BC_Somfy: {
        const uint32_t address = (byteAt(5) << 16) | (byteAt(6) << 8) | byteAt(7);
        const uint32_t parameter = (byteAt(10) << 8) | byteAt(11);
        DIAG_LOG(kBlindsFeature, DL_DETAIL, 0,
                 "CDMXSubnet::MessageIn() case BC_Somfy Dest=%06X Addr=%06X Cmd=%d Param=%d\n",
                 static_cast<unsigned>(byteAt(1)), static_cast<unsigned>(address), static_cast<int>(byteAt(8)),
                 static_cast<int>(parameter));
        break;
    }
    case BC_QMotion:
        DIAG_LOG(kBlindsFeature, DL_DETAIL, 0, "CDMXSubnet::MessageIn() case BC_QMotion Intf=%d Chan=%d Cmd=%d Param=%d\n",
                 static_cast<int>(byteAt(1)), static_cast<int>(byteAt(2)), static_cast<int>(byteAt(3)),
                 static_cast<int>(byteAt(4)));
        break;
    case BC_RS485:
        DIAG_LOG(kBlindsFeature, DL_DETAIL, 0, "CDMXSubnet::MessageIn() case BC_RS485\n");
        break;
    // An unknown protocol number is dropped without a log line.
    default:
        break;
    }
}

// ---- Groups ---------------------------------------------------------------------------------

CGroupsField* CDMXSubnet::Membership() const
{
    const CVarLenFields* fields = GetVarLenFields();
    if (fields == nullptr || fields->GetCount() == 0)
        return nullptr;
    return dynamic_cast<CGroupsField*>(fields->GetField(0));
}

// This is the switch between the port's two roles: null in modes 0 to 2 even though the field
// exists, the field itself in modes 3 to 5.
Cu32xMemb* CDMXSubnet::GetGroupMembership()
{
    return IsBlindsMode(GetMode()) ? Membership() : nullptr;
}

const Cu32xMemb* CDMXSubnet::GetGroupMembershipConst() const
{
    return IsBlindsMode(GetMode()) ? Membership() : nullptr;
}

bool CDMXSubnet::IsGroupMembershipFull() const
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    // Entries are 4 bytes each: 255 of them make 1020 bytes and leave room, 256 make 1024 and
    // count as full. Without an active membership the answer is false.
    return groups != nullptr && groups->GetCount() * sizeof(uint32_t) > kMembershipFullBytes;
}

bool CDMXSubnet::SetGroupMember(uint32_t group, bool markChanged)
{
    Cu32xMemb* groups = GetGroupMembership();
    if (groups == nullptr)
        return false;
    // The membership is given the number in network order here, whereas IsInGroup() asks with the
    // host-order number. Mixing the two up would look for a different group on a little-endian
    // machine.
    return groups->AddMemberNet(htonl(group), markChanged);
}

// An invalid group number or a full membership ends the call silently, before the membership, the
// domain or the joined groups are touched. A context other than 0 also marks the membership as
// changed.
void CDMXSubnet::AddToGroup(uint32_t group, uint32_t context)
{
    if (!ValidateGroupNumber(group) || IsGroupMembershipFull())
        return;
    SetGroupMember(group, context != 0);
    UpdateDomainGroupMembership(group, true, context);
    JoinGroup(group, false);
}

bool CDMXSubnet::IsInGroup(uint32_t group, uint32_t context) const
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    if (groups == nullptr)
        return CXParent::IsInGroup(group, context);
    // Group 0 is the question whether the port has no groups at all, so it is true exactly for an
    // empty membership.
    if (group == 0)
        return groups->GetCount() == 0;
    return groups->IsMemberHost(group);
}

// A port in a DMX mode counts as ungrouped, even if its groups field still has entries.
bool CDMXSubnet::IsUngrouped() const
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    return groups == nullptr || groups->GetCount() == 0;
}

// The membership exists in every mode but counts only in the blinds modes.
void CDMXSubnet::GetGroups(std::vector<uint32_t>& list) const
{
    if (GetGroupMembershipConst() == nullptr) {
        CXParent::GetGroups(list);
        return;
    }
    Membership()->GetGroups(list);
}

bool CDMXSubnet::RemoveGroup(uint32_t group)
{
    if (GetGroupMembership() == nullptr)
        return CXParent::RemoveGroup(group);
    return Membership()->RemoveGroup(group, true);
}

void CDMXSubnet::BuildGroupAssociations()
{
    if (GetGroupMembership() == nullptr) {
        CXParent::BuildGroupAssociations();
        return;
    }
    // After loading and after membership changes the groups exist already.
    Membership()->BuildGroupAssociations(true);
}

void CDMXSubnet::RefreshGroupAssociation(bool noCreate)
{
    if (GetGroupMembership() != nullptr)
        Membership()->BuildGroupAssociations(noCreate);
}

// False here means that there is no active membership to leave. RemoveFromAllGroups() makes the
// same test first and sends a DMX line to CXSubNet instead.
bool CDMXSubnet::LeaveAllGroups(bool notify)
{
    // A DMX line's channels keep their groups in their own fields.
    if (GetGroupMembership() == nullptr)
        return false;
    return Membership()->RemoveAllGroups(notify);
}

bool CDMXSubnet::RemoveFromAllGroups(bool notify)
{
    if (GetGroupMembership() == nullptr)
        return CXSubNet::RemoveFromAllGroups(notify);
    return LeaveAllGroups(notify);
}

bool CDMXSubnet::UploadVariableFields()
{
    CXNode* matched = GetMatchedNode();
    // Goes through the mode-dependent membership, so a port in a DMX mode uploads nothing and
    // answers false, as does a port without a matched node.
    auto* field = dynamic_cast<CGroupsField*>(GetGroupMembership());
    if (field == nullptr || matched == nullptr)
        return false;
    field->UploadGroups(matched);
    return true;
}

// ---- Children -------------------------------------------------------------------------------

uint32_t CDMXSubnet::GetMaxChildAddress() const
{
    return IsChannelMode(GetMode()) ? kMaxChannels : 0;
}

// Channels can be present in other modes, as loading a design may add them. They stay children but
// count as 0 here until the mode is 0 or 1.
uint32_t CDMXSubnet::GetUsableChildCount() const
{
    return IsChannelMode(GetMode()) ? GetChildCount() : 0;
}

bool CDMXSubnet::CanAddChildType(uint32_t family) const
{
    // While a design loads, the channels it holds are taken in every mode.
    if (!IsChannelMode(GetMode()) && !GetApplicationState().HasOptionBits(kOptionLoadingDesign))
        return false;
    return CXNode::CanAddChildType(family);
}

// Unlike CanAddChildType(), this makes no exception while a design loads. With 511 channels one
// more fits; with 512 the port is full.
bool CDMXSubnet::CanAddChild() const
{
    return IsChannelMode(GetMode()) && GetChildCount() < GetMaxChildren();
}

// ---- Texts ----------------------------------------------------------------------------------

bool CDMXSubnet::MatchesSearchText(const std::string& text) const
{
    return !text.empty() && text.find("DMX") != std::string::npos;
}

std::string CDMXSubnet::GetTypeName() const
{
    return GetLang().GetText(kTypeNames[GetMode()]);
}

std::string CDMXSubnet::GetReceptionText() const
{
    const int length = static_cast<int>(m_LastPacketLength);
    char buffer[128];
    switch (GetMode()) {
    case kModeDMXIn:
        std::snprintf(buffer, sizeof(buffer), "Last Received DMX Packet = %d bytes", length);
        break;
    case kModeDMXRdm:
        std::snprintf(buffer, sizeof(buffer), "Last Received DMX RDM Packet = %d bytes", length);
        break;
    case kModeSomfy:
        std::snprintf(buffer, sizeof(buffer), "Last Received Somfy Packet = %d bytes", length);
        break;
    case kModeQMotion:
        std::snprintf(buffer, sizeof(buffer), "Last Received QMotion Packet = %d bytes", length);
        break;
    default: // modes 1 and 5 receive nothing
        return "No reception expected";
    }
    return buffer;
}

bool CDMXSubnet::GetToolTipText(bool skip, std::string& out) const
{
    return GetToolTipLine(skip ? 1 : 0, out);
}

bool CDMXSubnet::GetToolTipLine(uint32_t selector, std::string& out) const
{
    if (selector == 0) {
        uint32_t text = kTextPortDisabled;
        if (IsEnabled())
            text = (m_PortState & kPortStateIgnoreBlinds) != 0 ? kTextBlindsIgnored : kTextPortEnabled;
        out = GetLang().GetText(text);
        return true;
    }
    if (selector == 1 && GetMode() != kModeDMXOut) {
        out = GetReceptionText();
        return true;
    }
    return false;
}

// ---- Condition ------------------------------------------------------------------------------

uint32_t CDMXSubnet::StoredConditionRef() const
{
    // The condition is addressed as a 32-bit word, so word 2 starts at byte 4 * 2 = 8. Bytes are
    // joined high first, independent of the machine's byte order, and widened to unsigned before
    // the shift so that a high bit cannot overflow an int.
    const uint8_t* word = Settings() + 4 * kConditionWord;
    return uint32_t{word[0]} << 24 | uint32_t{word[1]} << 16 | uint32_t{word[2]} << 8 | word[3];
}

uint32_t CDMXSubnet::GetConditionRef() const
{
    return ValidConditionRefOr(StoredConditionRef());
}

bool CDMXSubnet::SetConditionRef(uint32_t reference, bool notify)
{
    NodeData* data = GetNodeData();
    // True only if there is node data and the field store returned something other than 0.
    return data != nullptr && data->SetFieldU32(kSettingsField, kConditionWord, reference, notify) != 0;
}

void CDMXSubnet::RemoveConditionRef(uint32_t reference, bool notify)
{
    // The stored word: the condition may be gone from its container already.
    if (reference != kConditionAlways && StoredConditionRef() == reference)
        SetConditionRef(kConditionAlways, notify);
    CXParent::RemoveConditionRef(reference, notify);
}

void CDMXSubnet::CollectReferencedGroups(std::vector<uint32_t>& list) const
{
    const uint32_t reference = GetConditionRef();
    if (reference >= kConditionNever || std::find(list.begin(), list.end(), reference) != list.end())
        return;
    list.push_back(reference);
    // The condition's groups now reach the router through this port.
    CollectRelated(reference, kConditionAlways);
    // The system root is preferred, with the node's own root as fallback. If neither leads to a
    // conditions container, the reference stays in the list but the groups behind it are not
    // collected.
    CSysXRoot* root = GetSystemRoot();
    if (root == nullptr)
        root = GetRoot();
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    const CXParent* conditions = local != nullptr ? local->GetConditionsContainer() : nullptr;
    if (conditions == nullptr) {
        ReportAssert("XNode", __LINE__);
        return;
    }
    // Only a newly listed condition collects its own, so circular conditions end.
    if (const CXNode* condition = conditions->GetChild(reference))
        condition->CollectReferencedGroups(list);
}

void CDMXSubnet::GroupDeleted(uint32_t context)
{
    const uint32_t reference = GetConditionRef();
    if (reference != kConditionAlways && reference != kConditionNever) {
        if (const CXNode* condition = FindInRouterConditions(reference)) {
            std::vector<uint32_t> list{context};
            condition->GetGroups(list);
        }
    }
    CXParent::GroupDeleted(context);
}

// Copies as many bytes as both fields have, over the defaults set by the constructor. If the old
// field has 8 bytes and the new one 12, bytes 8 to 11 keep the default condition. The base
// conversion runs in every case.
uint32_t CDMXSubnet::ConvertFromV4(const C42xNode* legacy)
{
    NodeData* data = GetNodeData();
    const uint16_t length =
        legacy != nullptr && data != nullptr
            ? std::min<uint16_t>(legacy->GetFieldLength(kLegacySettingsField), data->GetFieldLength(kSettingsField))
            : 0;
    // GetFieldData() is given the last index, not a count, so a length of 0 has to be kept out: 0
    // - 1 would become 65535 in 16 bits.
    if (length != 0) {
        std::vector<uint8_t> bytes(length);
        if (legacy->GetFieldData(kLegacySettingsField, 0, static_cast<uint16_t>(length - 1), bytes.data()))
            data->SetFieldBytes(kSettingsField, 0, bytes.data(), false, length);
    }
    return CXParent::ConvertFromV4(legacy);
}

void CDMXSubnet::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                                    std::vector<uint32_t>& counters)
{
    // Modes 1 and 2 alone report diagnostics; in the others the list and the counters are left as
    // they came.
    const uint32_t mode = GetMode();
    if (mode == kModeDMXOut || mode == kModeDMXRdm)
        CXSubNet::GetDiagnosticsData(list, context, counters);
}
