/*
 * Implements a group node that keeps two member lists, one of clusters and one of routers, plus a
 * record of the last recalled scenes, a last colour and a name. Messages enter through MessageIn,
 * which hands most of them to CXNode and, for a group without the Design flag, repeats the result
 * in the same-numbered group of the local domain. Edits to the lists leave change marks, and
 * UpdateHardware turns those marks into messages: Design groups send the cluster list, the others
 * the router list. Level and scene commands come in through LogLastOperation, which translates
 * them into scene codes for the record. List members are held in network byte order, so they pass
 * through ntohl before being logged or compared with host-order numbers.
 */
#include "logic/XGroup.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <memory>

#include "devices/DaliColourDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/EngineDebugLog.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "foundation/TickClock.h"
#include "logic/GroupMemb.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "logic/XGroups.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/VarLenFields.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "XGroup";

// Log feature words.
constexpr uint32_t kMessageLog = DF_GROUPS | 0x4000;
constexpr uint32_t kRetireLog = DF_GROUPS | 0x20000;
constexpr uint32_t kRouterMemberLog = DF_GROUPS | 0x10000;
constexpr uint32_t kSceneLog = DF_GROUPS | 0x800000;
constexpr uint32_t kClusterMemberLog = DF_GROUPS | 0x1000000;
constexpr uint32_t kRemoveClusterLog = DF_GROUPS | 0x2000000;
constexpr uint32_t kVersionLog = DF_NODES | 0x2000000;

// The field writes that a group's hardware update marks besides its changes.
constexpr uint16_t kGroupSendMask = 0x2003;
// The address of every router in the router level.
constexpr uint32_t kAllRouters = 0xFFFF;
// The highest command that LogLastOperation looks at.
constexpr uint16_t kLastLoggedCommand = 56;
// The Colour sub-family, whose scene colours give the group's colour.
constexpr uint32_t kColourKind = 91;
// The presence-detection routing entry.
constexpr uint32_t kPresenceRedirectKind = 52;
// Level and scene codes.
constexpr uint32_t kFullLevel = 51200;
// Codes above 127 describe a state of the whole group and not a numbered scene, so
// SetLastSceneInBlock stores them unchanged in a block's word.
constexpr uint16_t kSceneOff = 128;
constexpr uint16_t kSceneMinimum = 129;
constexpr uint16_t kSceneMaximum = 130;
constexpr uint16_t kScenePercentBase = 137;
constexpr uint32_t kLevelsPerPercent = 512;
constexpr uint32_t kScenesPerBlock = 16;
// Codes 0 to 127 are built as 16 times the block plus the scene within it; code 37, for example,
// is scene 5 of block 2, both counted from 0.
constexpr uint32_t kLastPlainScene = 127;

// Every member-list message asks the program's own router node to validate its groups again.
void RequestGroupValidation()
{
    GetLocalNode().SetGroupsNeedValidation();
}

std::string ClusterText(uint32_t cluster)
{
    std::string text;
    IPv4ToString(cluster, text);
    return text;
}

} // namespace

// ---- LastScenesRecord -----------------------------------------------------------------------------

LastScenesRecord LastScenesRecord::Initial()
{
    // The bound is inclusive because the group word is itself a word of the record; a fresh record
    // therefore reads as "nothing recalled" in every block and for the group.
    LastScenesRecord record;
    for (unsigned word = 0; word <= kGroupWord; ++word)
        record.SetWord(word, kNone);
    return record;
}

// Words are kept high byte first whatever the host's byte order, so the record can be copied to
// and from the node field as plain bytes. An index past the end reads as kNone instead of touching
// memory outside the array.
uint16_t LastScenesRecord::GetWord(unsigned word) const
{
    if (word >= kSize / 2)
        return kNone;
    return static_cast<uint16_t>((bytes[2 * word] << 8) | bytes[2 * word + 1]);
}

// Writes the same high-byte-first form that GetWord reads: 0x0102 becomes the bytes 1 and 2. An
// index past the end is ignored without a report.
void LastScenesRecord::SetWord(unsigned word, uint16_t value)
{
    if (word >= kSize / 2)
        return;
    bytes[2 * word] = static_cast<uint8_t>(value >> 8);
    bytes[2 * word + 1] = static_cast<uint8_t>(value);
}

// ---- Construction ---------------------------------------------------------------------------------

CXGroup::CXGroup(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXNode(productId, id, productInfo)
{
    Init(id);
}

CXGroup::CXGroup(uint32_t subFamily, uint32_t number) : CXNode(CProductId(subFamily, 0), number, nullptr)
{
    Init(number);
}

CXGroup::~CXGroup() = default;

// Shared by both constructors. The node data has to exist before the scene record can be written
// into it, and the two member lists are created here once, so the other methods only look them up.
void CXGroup::Init(uint32_t number)
{
    InitNodeData(std::make_unique<NodeDataWithBlock<260>>(this, &kXGroupLayout));
    if (NodeData* data = GetNodeData()) {
        const LastScenesRecord record = LastScenesRecord::Initial();
        data->SetFieldBytes(kLastScenesField, 0, record.bytes, false, LastScenesRecord::kSize);
        // Filling in the initial record must not count as an edit, otherwise UpdateHardware would
        // find a changed mask on a group that nobody has touched.
        data->ResetChanges();
    }
    CVarLenFields* fields = GetVarLenFields();
    if (fields == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    fields->SetNode(this);
    // Each list is created with the index under which GetClusterMembers and GetRouterMembers later
    // fetch it. If one allocation fails the other list is still added, which is why the callers of
    // those getters test for null.
    for (uint32_t index : {CGroupMemb::kClusterList, CGroupMemb::kRouterList}) {
        auto* list = new (std::nothrow) CGroupMemb(number, index);
        if (list == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        fields->AddField(list);
    }
}

size_t CXGroup::GetMemorySize() const
{
    const CVarLenFields* fields = GetVarLenFields();
    return (fields != nullptr ? fields->GetMemorySize() : 0) + sizeof(*this);
}

bool CXGroup::IsGroupOperationSupported() const
{
    return false;
}

// ---- Field writes -----------------------------------------------------------------------------------

void CXGroup::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                       uint16_t last)
{
    NodeData* data = GetNodeData();
    // Only silent writes (notify false) of the name or the scene record into a Design group are
    // handled here, because these are merged with what the group already holds. Everything else,
    // including a null source, takes the plain CXNode path.
    if (notify || !HasFlag(Design) || data == nullptr || source == nullptr ||
        (n != kNameField && n != kLastScenesField)) {
        CXNode::SetField(result, n, source, notify, first, last);
        return;
    }
    // The bytes the write covers, as NodeData would clamp them.
    uint16_t from = first;
    uint16_t to = last;
    // ClampToField adjusts from and to in place and returns the number of bytes left. Both are
    // positions in the whole data block, hence the subtraction of fieldStart below to get an
    // offset within the field. The source must hold at least that many bytes.
    const uint16_t size = data->ClampToField(n, from, to);
    if (size == 0) {
        result = SetFieldResult{};
        return;
    }
    const uint16_t fieldStart = data->GetFieldOffset(n, 0);
    const uint16_t fieldLength = data->GetFieldLength(n);
    if (n == kLastScenesField) {
        // A write of part of the record names only the words it covers; the
        // others count as not recalled, so they change nothing.
        LastScenesRecord received;
        std::memset(received.bytes, 0xFF, sizeof received.bytes);
        std::memcpy(received.bytes + (from - fieldStart), source, size);
        // The merge sets its own size of 2 when a word changes, so the size has to be overwritten
        // after this call and not before it.
        result = MergeLastScenes(&received);
        // The caller reads the next field of the message after the bytes this
        // one covered, whatever changed.
        result.size = size;
        return;
    }
    // The name: the text as it would be after the write.
    std::vector<char> after(fieldLength + 1u, 0);
    // Laying the new bytes over a copy of the current field gives the full resulting name even
    // when the write covers only part of it. The extra zero byte and strnlen handle a name that
    // fills the field without a terminator.
    std::memcpy(after.data(), data->GetFieldData(n), fieldLength);
    std::memcpy(after.data() + (from - fieldStart), source, size);
    std::string newName(after.data(), strnlen(after.data(), fieldLength));
    // The cut affects only the comparison and the log text; when the write is accepted,
    // CXNode::SetField still receives the original source bytes.
    if (newName.size() > kMaxNameLength)
        newName.resize(kMaxNameLength);
    const std::string current = GetName();
    DIAG_LOG(kMessageLog, DL_INFO, 0, "Group [%u, %s] name will be set to %s", static_cast<unsigned>(GetID()),
             current.c_str(), newName.c_str());
    if (!current.empty() && current != newName) {
        // A workgroup-wide name stays: only the first name a router reports is taken.
        result.changed = false;
        result.size = size;
        return;
    }
    CXNode::SetField(result, n, source, notify, first, last);
}

// ---- Messages ---------------------------------------------------------------------------------------

void CXGroup::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (DiagShouldLog(kMessageLog, DL_DETAIL)) {
        std::string text;
        TraceSysXMsg(msg, text, this);
        DiagLog(kMessageLog, DL_DETAIL, 0, "CXGroup::MessageIn - %s", text.c_str());
    }
    Trace(kMessageLog, "CXGroup::MessageIn Before - ");
    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation)) {
        ReportAssert(kModule, __LINE__);
        // A message without an operation is reported but still dispatched, as command 0.
        operation = 0;
    }
    const auto command = static_cast<uint16_t>(operation >> 16);
    switch (command) {
    case SysXUpdateGroupDescription:
    case SysXUIBrowseSetLocalGroup:
    case SysXUIBrowseSetGlobalGroup:
        // CXNode handles these group commands as an ordinary browse set, so the command is swapped
        // for the call. It is put back afterwards because the message belongs to the caller, who
        // may go on using it.
        msg.SetCommand(SysXUIBrowseSet);
        CXNode::MessageIn(msg, replyBuffer);
        msg.SetCommand(command);
        break;
    case SysXBrowseSetVarLenField:
        RequestGroupValidation();
        [[fallthrough]];
    case SysXUIBrowseSet:
    case SysXBrowseSetReply:
    case SysXBrowseFileVarLenField:
        // The group takes the message in first; the mirror step relies on that, since it copies
        // member lists from this group and not from the message.
        CXNode::MessageIn(msg, replyBuffer);
        if (!HasFlag(Design))
            MirrorIntoLocalDomain(msg, command);
        break;
    case SysXBrowseGetVarLenField:
        // The broadcast group gives no answer to a request for its member lists.
        if (GetID() != kBroadcastGroup)
            HandleVarLenFieldMessage(msg, GetVarLenFields(), replyBuffer);
        break;
    case SysXUIBrowseSetLocalGroupMembers:
    case SysXUIBrowseSetGlobalGroupMembers:
        // A member-list message is not applied to this group here; it is stamped and passed on,
        // and the local router node is then asked to validate its groups.
        UpdateTimeStampAndForward(msg);
        RequestGroupValidation();
        break;
    default:
        CXNode::MessageIn(msg, replyBuffer);
        break;
    }
    Trace(kMessageLog, "CXGroup::MessageIn After - ");
}

// Returns null when there is no root, no local domain or no groups container of the expected type,
// so one test by the caller covers all three.
CXGroups* CXGroup::LocalGroupsContainer() const
{
    CSysXRoot* root = GetRoot();
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    return local != nullptr ? dynamic_cast<CXGroups*>(local->GetGroupsContainer()) : nullptr;
}

// Carries a message that this group has already processed over to the group with the same number
// in the local domain, creating that group if it is not there yet.
void CXGroup::MirrorIntoLocalDomain(CXMsg& msg, uint16_t command)
{
    CXGroups* groups = LocalGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t number = GetID();
    CXGroup* group = groups->GetGroup(number);
    if (group == nullptr)
        group = groups->AddGroup(number, false);
    // Finding itself would mean that this group already lives in the local domain, and mirroring
    // would then apply the message to it a second time.
    if (group == nullptr || group == this) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    switch (command) {
    case SysXUIBrowseSet:
    case SysXBrowseSetReply:
        // The call names CXNode explicitly to bypass CXGroup::MessageIn, which could otherwise
        // start another round of mirroring. The null reply buffer goes with a message that this
        // group has already dealt with.
        group->CXNode::MessageIn(msg, nullptr);
        break;
    case SysXBrowseSetVarLenField:
    case SysXBrowseFileVarLenField: {
        const uint16_t index = msg.GetParameter();
        // The parameter is the field index; fields other than the two member lists are not
        // mirrored.
        if (index != CGroupMemb::kClusterList && index != CGroupMemb::kRouterList)
            break;
        CGroupMemb* own = index == CGroupMemb::kClusterList ? GetClusterMembers() : GetRouterMembers();
        CGroupMemb* target = index == CGroupMemb::kClusterList ? group->GetClusterMembers() : group->GetRouterMembers();
        if (own == nullptr || target == nullptr)
            break;
        // Merging keeps the local group's list as a combination across the groups that feed it,
        // instead of replacing it with one source's list. The false argument is the mark-changed
        // choice used throughout the list calls, so mirroring does not set off an update.
        target->Merge(*own, false);
        group->NotifyObservers(ONT_UpdateNode, 0);
        break;
    }
    default:
        break;
    }
}

// ---- Hardware updates -------------------------------------------------------------------------------

void CXGroup::UpdateHardware(bool stampWithClock, bool /*updateVersions*/)
{
    if (!IsLive())
        return;
    const CXNode* root = GetRootNode();
    if (root != nullptr && root->HasFlag(kRootNoGroupUpdates))
        return;
    NodeData* data = GetNodeData();
    // The mask is tested before kGroupSendMask is added below, so those extra fields travel along
    // with a real change but never cause a message by themselves.
    if (data != nullptr && data->GetChangedMask() != 0 && HasFlag(Design)) {
        SysXMsgBuffer buffer{};
        BuildAddress(buffer.data(), false);
        CXMsg msg;
        if (!msg.ChangeTree(buffer.data(), false)) {
            ReportAssert(kModule, __LINE__);
        } else {
            MarkFieldsChanged(kGroupSendMask);
            // With stampWithClock false the message carries the group's existing time stamp. The
            // stamp is updated before it is copied into the message, so group and receivers end up
            // with the same value.
            if (AddChangedFieldsToMessage(msg)) {
                if (stampWithClock)
                    UpdateTimeStamp(NowSeconds());
                msg.SetTimeStamp(GetTimeStamp());
                DIAG_LOG(kVersionLog, DL_DETAIL, 0, "CXGroup::UpdateHardware - GetVersionStamp: 0x%08x",
                         static_cast<unsigned>(GetTimeStamp()));
                msg.SetRouterAddress(kAllRouters);
                msg.SetCommand(SysXUIBrowseSetGlobalGroup);
                SendToTransport(msg, Send_Internal | Send_Routers | Send_Clients);
            }
            // Reached whether or not a field was added to the message, but not when ChangeTree
            // fails; in that case the changes stay marked for a later attempt.
            ClearModified();
        }
    }
    const CVarLenFields* fields = GetVarLenFields();
    // This relies on the container's count of changed fields, so code that marks a list by hand
    // must bring that count up to date, as RemoveRouterMember does.
    if (fields != nullptr && fields->GetFieldsChanged() != 0) {
        if (HasFlag(Design))
            UpdateHardwareCM(true);
        else
            UpdateHardwareRM();
    }
}

// The cluster list can go to every router or only to the address that BuildAddress gives.
// RemoveClusterMember picks between the two by the Design flag.
void CXGroup::UpdateHardwareCM(bool toAllRouters)
{
    SendMemberList(GetClusterMembers(), SysXUIBrowseSetGlobalGroupMembers, CGroupMemb::kClusterList, toAllRouters,
                   "CXNode::UpdateHardwareCM");
}

void CXGroup::UpdateHardwareRM()
{
    SendMemberList(GetRouterMembers(), SysXUIBrowseSetLocalGroupMembers, CGroupMemb::kRouterList, false,
                   "CXNode::UpdateHardwareRM");
}

// Sends one whole list, not the difference, and only if it is marked as changed. The mark is
// cleared just before sending, so each early return above that point leaves the list waiting for
// the next update.
void CXGroup::SendMemberList(CGroupMemb* list, uint16_t command, uint16_t parameter, bool toAllRouters,
                             const char* caller)
{
    if (list == nullptr || !list->IsChanged())
        return;
    SysXMsgBuffer buffer{};
    BuildAddress(buffer.data(), false);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // A list that one message cannot hold is not sent: a cut or empty list
    // would take the missing members away from the routers (and an emptied
    // router list deletes the router's group). It stays marked to be sent.
    const uint32_t length = list->GetLength();
    const uint32_t room = SYSXMSGSIZE_MAX - (msg.GetLength() + 8u); // the Operation and time-stamp words
    if (length > room) {
        DIAG_LOG(DF_GROUPS, DL_ERROR, 0,
                 "%s - list %u of group %u holds %u bytes, more than a message takes (%u); not sent", caller,
                 static_cast<unsigned>(parameter), static_cast<unsigned>(GetID()), static_cast<unsigned>(length),
                 static_cast<unsigned>(room));
        return;
    }
    if (command == SysXUIBrowseSetGlobalGroupMembers && toAllRouters)
        msg.SetRouterAddress(kAllRouters);
    // The operation word and then the time stamp go in ahead of the payload; these are the 8 bytes
    // already set aside in the room calculation.
    msg.AddOperation(SysXMakeOperation(command, parameter));
    if (command == SysXUIBrowseSetGlobalGroupMembers) {
        // The list's removal flag is remembered in the group before it is cleared, since after
        // this point the list no longer tells whether a removal was part of the change.
        m_bLastClusterRemoval = list->GetRemovalFlag() ? 1 : 0;
        list->ClearRemovalFlag();
    }
    UpdateTimeStamp(NowSeconds());
    msg.AddTimeStamp(GetTimeStamp());
    if (DiagShouldLog(kVersionLog, DL_DETAIL))
        DiagLog(kVersionLog, DL_DETAIL, 0, "%s - GetVersionStamp: 0x%08x", caller, static_cast<unsigned>(GetTimeStamp()));
    // An empty list is still sent, as a message without payload; that is how receivers learn that
    // the last member has gone.
    if (length > 0)
        msg.SetPayload(list->GetData(), static_cast<uint16_t>(length));
    list->ClearChanged();
    SendToTransport(msg, Send_Routers | Send_Clients);
}

// ---- Member lists -----------------------------------------------------------------------------------

CGroupMemb* CXGroup::GetClusterMembers() const
{
    const CVarLenFields* fields = GetVarLenFields();
    return fields != nullptr ? dynamic_cast<CGroupMemb*>(fields->GetField(CGroupMemb::kClusterList)) : nullptr;
}

CGroupMemb* CXGroup::GetRouterMembers() const
{
    const CVarLenFields* fields = GetVarLenFields();
    return fields != nullptr ? dynamic_cast<CGroupMemb*>(fields->GetField(CGroupMemb::kRouterList)) : nullptr;
}

uint32_t CXGroup::GetClusterMembWordCount() const
{
    const CGroupMemb* list = GetClusterMembers();
    return list != nullptr ? static_cast<uint32_t>(list->GetCount()) : 0;
}

uint32_t CXGroup::GetRouterMembWordCount() const
{
    const CGroupMemb* list = GetRouterMembers();
    return list != nullptr ? static_cast<uint32_t>(list->GetCount()) : 0;
}

uint32_t CXGroup::GetMemberCount() const
{
    return GetClusterMembWordCount() + GetRouterMembWordCount();
}

bool CXGroup::IsClusterMember(uint32_t cluster) const
{
    const CGroupMemb* list = GetClusterMembers();
    return list != nullptr && list->IsMember(cluster);
}

bool CXGroup::IsRouterMember(uint32_t member) const
{
    const CGroupMemb* list = GetRouterMembers();
    return list != nullptr && list->IsMember(member);
}

bool CXGroup::AddClusterMember(uint32_t cluster, bool markChanged)
{
    CGroupMemb* list = GetClusterMembers();
    if (list == nullptr)
        return false;
    // This runs before the add, so the unused mark is cleared even when AddMember returns false.
    // AddRouterMember clears it only after a successful add.
    SetUnused(0);
    if (!list->AddMember(cluster, markChanged))
        return false;
    const std::string text = ClusterText(cluster);
    const std::string container = GetParent() != nullptr ? GetParent()->GetNameAtAddress() : std::string();
    EngineFileLog("CXGroup::AddClusterMember - Cluster %s added to Group %u in %s\n", text.c_str(),
                  static_cast<unsigned>(GetID()), container.c_str());
    DIAG_LOG(kClusterMemberLog, DL_DETAIL, 0, "CXGroup::AddClusterMember - Cluster %s added to Group %u in %s",
             text.c_str(), static_cast<unsigned>(GetID()), container.c_str());
    NotifyObservers(ONT_UpdateNode, 0);
    return true;
}

// Removes the member through CGroupMemb's own RemoveMember, in contrast to RemoveClusterMember,
// which calls the base class version and sends the list straight away. Here sending is left to a
// later update.
bool CXGroup::RetireClusterMember(uint32_t cluster, bool markChanged)
{
    CGroupMemb* list = GetClusterMembers();
    if (list == nullptr)
        return false;
    const std::string text = ClusterText(cluster);
    DIAG_LOG(kRetireLog, DL_DETAIL, 0, "CXGroup::RetireClusterMember - retiring cluster member %s", text.c_str());
    if (!list->RemoveMember(cluster, markChanged))
        return false;
    // Losing a cluster from group 1 is logged as a warning, whatever the level of detail chosen
    // for retirements.
    if (GetID() == 1) {
        DIAG_LOG(DF_GROUPS, DL_WARNING, 0, "Cluster %s removed from %s\n", text.c_str(),
                 GetParent() != nullptr ? GetParent()->GetNameAtAddress().c_str() : "");
    }
    NotifyObservers(ONT_UpdateNode, 0);
    return true;
}

// The member number arrives in network byte order, as AddMemberNet expects; ntohl is applied only
// for the log text.
bool CXGroup::AddRouterMember(uint32_t member, bool markChanged)
{
    CGroupMemb* list = GetRouterMembers();
    if (list == nullptr)
        return false;
    if (member == 0)
        ReportAssert(kModule, __LINE__);
    if (!list->AddMemberNet(member, markChanged))
        return false;
    DIAG_LOG(kRouterMemberLog, DL_DETAIL, 0, "CXGroup::AddRouterMember - Router Member %u added to Group %u in %s",
             static_cast<unsigned>(ntohl(member)), static_cast<unsigned>(GetID()),
             GetParent() != nullptr ? GetParent()->GetNameAtAddress().c_str() : "");
    NotifyObservers(ONT_UpdateNode, 0);
    SetUnused(0);
    return true;
}

bool CXGroup::RetireRouterMember(uint32_t member, bool markChanged)
{
    CGroupMemb* list = GetRouterMembers();
    if (list == nullptr)
        return false;
    DIAG_LOG(kRetireLog, DL_DETAIL, 0, "CXGroup::RetireRouterMember - retiring router member %u from group %u",
             static_cast<unsigned>(ntohl(member)), static_cast<unsigned>(GetID()));
    if (!list->RemoveMember(member, markChanged))
        return false;
    NotifyObservers(ONT_UpdateNode, 0);
    return true;
}

// Swaps one cluster for another in the list and passes on the list's result. Observers are not
// notified and nothing is sent from here.
bool CXGroup::ReplaceClusterMember(uint32_t oldCluster, uint32_t newCluster)
{
    CGroupMemb* list = GetClusterMembers();
    if (list == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return list->ReplaceMember(oldCluster, newCluster);
}

void CXGroup::RemoveRouterMember(uint32_t member)
{
    CGroupMemb* list = GetRouterMembers();
    if (list == nullptr || !list->IsMember(member))
        return;
    // The earlier state is saved because CheckAndAddFieldsChanged needs it to tell whether this
    // call is what turned the list from unchanged to changed. Without that step UpdateHardware
    // could see a changed-field count of zero and send nothing.
    const bool changedBefore = list->IsChanged();
    // A removal by repair: the list goes to the router, with no removal noted.
    list->Cu32xMemb::RemoveMember(member, false);
    list->MarkChanged(true);
    list->CheckAndAddFieldsChanged(changedBefore);
    UpdateHardware(true, true);
}

void CXGroup::RemoveClusterMember(uint32_t cluster)
{
    CGroupMemb* list = GetClusterMembers();
    if (list == nullptr || !list->IsMember(cluster))
        return;
    const std::string text = ClusterText(cluster);
    DIAG_LOG(kRemoveClusterLog, DL_DETAIL, 0, "CXGroup::RemoveClusterMember - Remove Cluster %s from Group %u",
             text.c_str(), static_cast<unsigned>(GetID()));
    // The removal is marked as a change only on a live group. SendMemberList ignores an unmarked
    // list, so on a group that is not live this edit alone causes no message.
    list->Cu32xMemb::RemoveMember(cluster, IsLive());
    UpdateHardwareCM(HasFlag(Design));
}

// Drops router members that do not belong to the cluster of this group's own router. Removals are
// marked as changes but not sent here, so an UpdateHardware call has to follow for them to reach
// the router.
void CXGroup::CleanUpNonSiblingMembers()
{
    if (!IsLive())
        return;
    auto* router = dynamic_cast<CXDomain*>(GetRouterNode());
    CSysXRoot* root = GetRoot();
    if (router == nullptr || root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CGroupMemb* list = GetRouterMembers();
    if (list == nullptr)
        return;
    std::vector<uint32_t> siblings;
    for (const CXDomain* sibling : root->GetClusterRouters(router->GetNetworkAddress()))
        siblings.push_back(sibling->GetRouterMemberId());
    // The loop runs over a copy of the values because RemoveMember alters the list while it is
    // being checked.
    const std::vector<uint32_t> values = list->GetValues();
    for (uint32_t value : values) {
        // Sibling ids are in host order and the stored values in network order, so the value is
        // converted for the search, while RemoveMember gets it in its stored form.
        if (std::find(siblings.begin(), siblings.end(), ntohl(value)) == siblings.end())
            list->Cu32xMemb::RemoveMember(value, true);
    }
}

// Keeps only members found in the given clusters, which must be in host byte order. An empty
// vector therefore removes every member. Observers are told once at the end and not per removal.
void CXGroup::CleanNonExistantClusters(const std::vector<uint32_t>& clusters)
{
    CGroupMemb* list = GetClusterMembers();
    if (list == nullptr)
        return;
    bool removed = false;
    const std::vector<uint32_t> values = list->GetValues();
    for (uint32_t value : values) {
        if (std::find(clusters.begin(), clusters.end(), ntohl(value)) != clusters.end())
            continue;
        list->Cu32xMemb::RemoveMember(value, IsLive());
        removed = true;
    }
    if (removed)
        NotifyObservers(ONT_UpdateNode, 0);
}

void CXGroup::ApplyClusterMembersTo(CXNode* node)
{
    const CGroupMemb* own = GetClusterMembers();
    CVarLenFields* fields = node != nullptr ? node->GetVarLenFields() : nullptr;
    // The target may be any node whose field 0 is a member list of the base type, so the cast is
    // to Cu32xMemb and not to CGroupMemb.
    auto* target = fields != nullptr ? dynamic_cast<Cu32xMemb*>(fields->GetField(0)) : nullptr;
    if (own == nullptr || target == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    target->Merge(*own, true);
    if (target->GetCount() != 0)
        SetUnused(0);
}

// Unlike the cluster version, this assigns the list instead of merging it, so members that only
// the target had do not survive. This group counts as used once the target holds a member.
void CXGroup::ApplyRouterMembersTo(CXGroup* group, bool markChanged)
{
    const CGroupMemb* own = GetRouterMembers();
    CGroupMemb* target = group != nullptr ? group->GetRouterMembers() : nullptr;
    if (own == nullptr || target == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    target->AssignIfDifferent(*own, markChanged);
    if (target->GetCount() != 0)
        SetUnused(0);
}

// ---- Scene record -----------------------------------------------------------------------------------

LastScenesRecord CXGroup::GetLastScenes() const
{
    LastScenesRecord record = LastScenesRecord::Initial();
    const NodeData* data = GetNodeData();
    if (data != nullptr && data->GetFieldLength(kLastScenesField) >= LastScenesRecord::kSize)
        std::memcpy(record.bytes, data->GetFieldData(kLastScenesField), LastScenesRecord::kSize);
    return record;
}

// Writes the whole record without tracking it as a change: scene history is kept locally and does
// not by itself make UpdateHardware send the group's fields.
void CXGroup::SetLastScenes(const LastScenesRecord& record)
{
    if (NodeData* data = GetNodeData())
        data->SetFieldBytes(kLastScenesField, 0, record.bytes, false, LastScenesRecord::kSize);
}

uint16_t CXGroup::GetLastSceneInBlock(uint32_t block) const
{
    if (block >= LastScenesRecord::kBlocks) {
        ReportAssert(kModule, __LINE__);
        return LastScenesRecord::kNone;
    }
    return GetLastScenes().GetWord(block);
}

uint16_t CXGroup::GetLastSceneInGroup() const
{
    return GetLastScenes().GetWord(LastScenesRecord::kGroupWord);
}

// Stores the scene relative to its block and returns whether the word changed. Observers are
// notified only on a real change, so repeating the same recall is quiet.
bool CXGroup::SetLastSceneInBlock(uint32_t block, uint32_t code)
{
    if (block >= LastScenesRecord::kBlocks) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // For block 2, code 37 is stored as 37 - 32 = 5, while code 128 is stored as 128. A plain code
    // is expected to lie in the block's own range, 32 to 47 in this case, because the subtraction
    // is not checked.
    const auto value = static_cast<uint16_t>(code > kLastPlainScene ? code : code - kScenesPerBlock * block);
    LastScenesRecord record = GetLastScenes();
    bool changed = false;
    if (record.GetWord(block) != value) {
        record.SetWord(block, value);
        SetLastScenes(record);
        NotifyObservers(ONT_UpdateNode, 0);
        changed = true;
    }
    if (DiagShouldLog(kSceneLog, DL_WARNING)) {
        DiagLog(kSceneLog, DL_WARNING, 0, "\x1b" "38mCXGroup::SetLastSceneInBlock() group %u %s LSiB: %s",
                static_cast<unsigned>(GetID()), GetName(0).c_str(), GetLastScenesText(GetLastScenes()).c_str());
    }
    return changed;
}

bool CXGroup::SetLastSceneInGroup(uint32_t code)
{
    LastScenesRecord record = GetLastScenes();
    const auto value = static_cast<uint16_t>(code);
    if (record.GetWord(LastScenesRecord::kGroupWord) == value)
        return false;
    record.SetWord(LastScenesRecord::kGroupWord, value);
    SetLastScenes(record);
    NotifyObservers(ONT_UpdateNode, 0);
    return true;
}

// Applies one code to all blocks and to the group word. It suits codes above 127, which need no
// conversion to a scene within a block.
bool CXGroup::SetLastScene(uint32_t code)
{
    bool changed = false;
    // The call stands to the left of the || so that it runs for each block; the other way round,
    // the first change would skip the writes that follow. The return statement keeps the same
    // order for the group word.
    for (uint32_t block = 0; block < LastScenesRecord::kBlocks; ++block)
        changed = SetLastSceneInBlock(block, code) || changed;
    return SetLastSceneInGroup(code) || changed;
}

// Records a plain scene in its own block and leaves the other blocks as they were. Code 37 puts 5
// in block 2 and 37 in the group word, and the log, which counts from 1, shows block 3, scene 6,
// big scene 38. A code beyond the last block goes to all of them.
bool CXGroup::LogSceneRecall(uint32_t code)
{
    if (DiagShouldLog(kSceneLog, DL_DETAIL)) {
        DiagLog(kSceneLog, DL_DETAIL, 0, "LogSceneRecall: %s - Block: %u, Scene: %u, BigScene:%u",
                GetNameAtAddress().c_str(), static_cast<unsigned>(code / kScenesPerBlock + 1),
                static_cast<unsigned>((code & 0xF) + 1), static_cast<unsigned>(code + 1));
    }
    bool changed = false;
    const uint32_t block = code / kScenesPerBlock;
    if (block < LastScenesRecord::kBlocks) {
        changed = SetLastSceneInBlock(block, code);
    } else {
        for (uint32_t b = 0; b < LastScenesRecord::kBlocks; ++b)
            changed = SetLastSceneInBlock(b, code) || changed;
    }
    return SetLastSceneInGroup(code) || changed;
}

// Updates the scene record and the last colour from a level or scene command and returns whether
// either changed. Other commands, and those above kLastLoggedCommand, leave the group as it is.
bool CXGroup::LogLastOperation(const CXMsg& msg)
{
    if (DiagShouldLog(kSceneLog, DL_DETAIL)) {
        std::string text;
        TraceSysXMsg(msg, text, this);
        DiagLog(kSceneLog, DL_DETAIL, 0, "LogLastOperation: %s", text.c_str());
    }
    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation)) {
        ReportAssert(kModule, __LINE__);
        operation = 0;
    }
    const auto command = static_cast<uint16_t>(operation >> 16);
    const auto parameter = static_cast<uint16_t>(operation & 0xFFFF);
    if (command > kLastLoggedCommand)
        return false;
    bool changed = false;
    switch (command) {
    case SysXDirectLevelLastTP: {
        uint32_t code = 0;
        bool found = true;
        // Levels 0, 1 and 51200 have codes of their own; the rest become 137 plus the whole
        // percentage. Level 25600 gives 137 + 50 = 187 and level 51199 gives 137 + 99 = 236.
        // Anything above 51200 leaves the scene record alone.
        if (parameter == 0)
            code = kSceneOff;
        else if (parameter == 1)
            code = kSceneMinimum;
        else if (parameter == kFullLevel)
            code = kSceneMaximum;
        else if (parameter < kFullLevel)
            code = kScenePercentBase + parameter / kLevelsPerPercent;
        else
            found = false;
        if (found)
            changed = SetLastScene(code);
        // A colour may follow the level in the payload; it is taken even when the level itself
        // gave no scene code. The copy with memcpy avoids any demand on the payload's alignment.
        if (msg.GetPayloadSize() >= sizeof(ColourValue)) {
            ColourValue colour;
            std::memcpy(&colour, msg.GetPayload(), sizeof colour);
            changed = SetLastColour(colour, false) || changed;
        }
        break;
    }
    case SysXCallSceneLastTP:
    case SysXStoreSceneCurrentLevel:
    case SysXCallSceneLEDOnly: {
        const bool sceneChanged = parameter > kLastPlainScene ? SetLastScene(parameter) : LogSceneRecall(parameter);
        changed = sceneChanged;
        // Only the first sixteen scenes, 0 to 15, are looked up for a colour. The group has none
        // of its own per scene, so the value stored in the first Colour node found in the group
        // stands for all of them.
        if (parameter < kScenesPerBlock) {
            CXNode* root = GetSystemRootNode() != nullptr ? GetSystemRootNode() : GetRootNode();
            CXNode* node = root != nullptr ? root->GetFirstNodeFromGroup(GetID(), kColourKind) : nullptr;
            if (const auto* colourGear = dynamic_cast<const CDaliColourDE*>(node)) {
                uint8_t arc = 0;
                ColourValue colour;
                if (colourGear->GetDaliSceneValue(parameter, arc, colour))
                    changed = SetLastColour(colour, false) || changed;
                else
                    ReportAssert(kModule, __LINE__);
            }
        }
        // A colour change alone is returned to the caller but does not notify observers from here.
        if (sceneChanged)
            NotifyObservers(ONT_UpdateNode, 0);
        break;
    }
    default:
        break;
    }
    return changed;
}

// Combines a received record with the group's own: words that are kNone are skipped, the others
// are stored. Differences from scenes already known also raise the conflict status, although the
// received value still wins.
SetFieldResult CXGroup::MergeLastScenes(const LastScenesRecord* record)
{
    SetFieldResult result;
    if (record == nullptr) {
        ReportAssert(kModule, __LINE__);
        return result;
    }
    // The group's own record is copied before the loop below changes it, so the later check of the
    // group word compares against the state before the merge.
    const LastScenesRecord own = GetLastScenes();
    bool allNone = true;
    for (unsigned block = 0; block < LastScenesRecord::kBlocks; ++block)
        allNone = allNone && own.GetWord(block) == LastScenesRecord::kNone;
    // A group that has no scene in any block yet has nothing to disagree with, so its first record
    // raises no conflict here. The comparison covers the block words only; the group word has its
    // own check further down.
    if (!allNone && std::memcmp(own.bytes, record->bytes, 2 * LastScenesRecord::kBlocks) != 0)
        SetNodeStatus(kStatusConflict, 0);
    for (unsigned block = 0; block < LastScenesRecord::kBlocks; ++block) {
        const uint16_t word = record->GetWord(block);
        if (word == LastScenesRecord::kNone)
            continue;
        // A word below 16 is a scene within its block, as the record keeps it
        // (a saved design, another program); 16 and above a code of the whole
        // group as routers send it. Either way the block keeps its own scene.
        const uint16_t code =
            word < kScenesPerBlock ? static_cast<uint16_t>(block * kScenesPerBlock + word) : word;
        // In block 2 a word of 5 becomes code 37, which SetLastSceneInBlock turns back into 5; a
        // received 37 ends as the same 5.
        if (SetLastSceneInBlock(block, code)) {
            result.changed = true;
            result.size = 2;
        }
    }
    const uint16_t ownGroup = own.GetWord(LastScenesRecord::kGroupWord);
    const uint16_t received = record->GetWord(LastScenesRecord::kGroupWord);
    if (ownGroup != LastScenesRecord::kNone && ownGroup != received)
        SetNodeStatus(kStatusConflict, 0);
    if (received != LastScenesRecord::kNone && SetLastSceneInGroup(received)) {
        result.changed = true;
        result.size = 2;
    }
    return result;
}

// ---- Colour -----------------------------------------------------------------------------------------

ColourValue CXGroup::GetLastColour() const
{
    ColourValue colour;
    const NodeData* data = GetNodeData();
    if (data != nullptr && data->GetFieldLength(kColourField) >= sizeof colour)
        std::memcpy(&colour, data->GetFieldData(kColourField), sizeof colour);
    return colour;
}

// The track argument decides whether the write counts as a change to be sent. LogLastOperation
// passes false, since it is only noting what a command has already done.
bool CXGroup::SetLastColour(const ColourValue& colour, bool track)
{
    NodeData* data = GetNodeData();
    if (data == nullptr)
        return false;
    // One 8-byte unit: the two words never disagree.
    return data->SetFieldBytes(kColourField, 0, &colour, track, sizeof colour) != 0;
}

// Unpacks two 32-bit words: the first holds the flag in its upper half and the hue in its lower,
// the second the saturation above the reserved bits.
HueSaturationRecord CXGroup::GetHueSaturation() const
{
    HueSaturationRecord record;
    record.flag = static_cast<uint16_t>(m_HueSaturation0 >> 16);
    record.hue = static_cast<uint16_t>(m_HueSaturation0);
    record.saturation = static_cast<uint16_t>(m_HueSaturation1 >> 16);
    record.reserved = static_cast<uint16_t>(m_HueSaturation1);
    return record;
}

// Sets the flag to 1 and ignores the flag and reserved values of the record passed in. Hue 0x1234
// gives 0x00011234 in the first word.
void CXGroup::SetHueSaturation(const HueSaturationRecord& record)
{
    // A stored pair is valid; the reserved bits stay as they are.
    m_HueSaturation0 = (1u << 16) | record.hue;
    m_HueSaturation1 = (static_cast<uint32_t>(record.saturation) << 16) | (m_HueSaturation1 & 0xFFFF);
}

// ---- Other ------------------------------------------------------------------------------------------

bool CXGroup::IsInGroup(uint32_t /*group*/, uint32_t /*context*/) const
{
    ReportAssert(kModule, __LINE__);
    return false;
}

// Adds this group's own number to the list. Number 0 and numbers already present are left out, so
// one list can be passed through several nodes without gaining duplicates.
void CXGroup::GetGroups(std::vector<uint32_t>& list) const
{
    const uint32_t number = GetID();
    if (number != 0 && std::find(list.begin(), list.end(), number) == list.end())
        list.push_back(number);
}

// Looks for an associated event node of the presence-detection sub-family. The global lock is
// taken before the node's own lock and both are held for the whole walk; code that needs both
// should take them in the same order to avoid a deadlock.
bool CXGroup::HasPresenceDetection() const
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CXGroup::HasPresenceDetection");
    CCSLockGuard node(GetLock(), "HasPresenceDetection");
    for (const CXNode* associated : GetAssociatedNodes()) {
        // The aliveness test has to come before the dynamic_cast, because the cast reads the
        // object itself and the association list may still hold a pointer to a node that has gone.
        if (associated == nullptr || IsNodeAlive(associated) == nullptr)
            continue;
        if (dynamic_cast<const CXEventBase*>(associated) != nullptr &&
            associated->GetSubFamily() == kPresenceRedirectKind)
            return true;
    }
    return false;
}

// Checks the log level first so that the list lookup costs nothing when tracing is off. Only the
// cluster list is traced, not the router list.
void CXGroup::Trace(uint32_t featureWord, const char* caller) const
{
    if (!DiagShouldLog(featureWord, DL_DETAIL))
        return;
    if (const CGroupMemb* list = GetClusterMembers())
        list->Trace(featureWord, caller);
}
