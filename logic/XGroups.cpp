#include "logic/XGroups.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/Subject.h"
#include "foundation/TextEncoding.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/XEvents.h"
#include "logic/XGroup.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/ContainerNodeData.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "products/NodeFactory.h"
#include "system/BrenikNet.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "XGroups";
constexpr const char* kWrapperModule = "SysXMessageWrapper";

constexpr uint32_t kTextTypeName = 942;

// Feature words of the container's log lines.
constexpr uint32_t kFeatureMessageIn = DF_GROUPS | 0x4000;
constexpr uint32_t kFeatureDeleting = DF_GROUPS | 0x40000;

// The group commands of the system messages.
constexpr uint16_t kCommandSetLocalGroup = SysXUIBrowseSetLocalGroup;
constexpr uint16_t kCommandSetGlobalGroup = SysXUIBrowseSetGlobalGroup;
constexpr uint16_t kCommandSetLocalGroupMembers = SysXUIBrowseSetLocalGroupMembers;
constexpr uint16_t kCommandSetGlobalGroupMembers = SysXUIBrowseSetGlobalGroupMembers;

// AddSubNode's flags for a new group (defaults set, children created, changed).
constexpr uint32_t kAddFlags = 7;
// DeleteChildNode's reason for a group a member-list command left empty.
constexpr uint32_t kDeleteReasonEmpty = 6;
// DeleteChildByID's reason for an unused group.
constexpr uint32_t kDeleteReasonUnused = 1;
// The fields a new group sends: 0, 1 and 13.
constexpr uint16_t kNewGroupFields = 0x2003;

// The stand-alone mode's layout mode that creates groups 1 to 16.
constexpr int32_t kLayoutModeDefaultGroups = 0;
constexpr uint32_t kDefaultGroupCount = 16;

// Field 3 of a last-scene term holds its scene word at bytes 8-11.
constexpr unsigned kTermRecordField = 3;
constexpr uint16_t kTermSceneWordEnd = 12;

constexpr uint32_t kNoCluster = 0;
constexpr uint32_t kBroadcastCluster = 0xFFFFFFFF;

std::string ToLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// ---- The services the groups install ----------------------------------------------------------

CXGroups* AsGroups(CXNode* node)
{
    return dynamic_cast<CXGroups*>(node);
}

CXNode* CreateGroup(CXNode* container, uint32_t group, bool markChanged)
{
    CXGroups* groups = AsGroups(container);
    return groups != nullptr ? groups->AddGroup(group, markChanged) : nullptr;
}

uint16_t LastSceneQuery(CXNode* container, uint16_t group, uint8_t block)
{
    CXGroups* groups = AsGroups(container);
    return groups != nullptr ? groups->GetLastSceneInBlock(group, block) : 0xFFFF;
}

uint16_t LastSceneInBlockQuery(CXNode* container, uint32_t group, uint32_t block)
{
    CXGroups* groups = AsGroups(container);
    return groups != nullptr && block < 8 ? groups->GetLastSceneInBlock(group, block) : 0xFFFF;
}

uint16_t LastSceneInGroupQuery(CXNode* container, uint32_t group)
{
    CXGroups* groups = AsGroups(container);
    return groups != nullptr ? groups->GetLastSceneInGroup(group) : 0xFFFF;
}

// The group of the container handed to the call; the routing engine holds
// the global system lock.
template <class Call>
bool WithGroup(CXNode* container, uint32_t number, Call call)
{
    CXGroups* groups = AsGroups(container);
    if (groups == nullptr)
        return false;
    CXGroup* group = groups->GetGroup(number);
    if (group == nullptr)
        return false;
    call(*group);
    return true;
}

bool GetColour(CXNode* container, uint32_t number, ColourValue& colour)
{
    return WithGroup(container, number, [&](CXGroup& group) { colour = group.GetLastColour(); });
}

bool SetColour(CXNode* container, uint32_t number, const ColourValue& colour)
{
    // The engine's own state: not a design edit, nothing to send.
    return WithGroup(container, number, [&](CXGroup& group) { group.SetLastColour(colour, false); });
}

bool GetHueSaturation(CXNode* container, uint32_t number, HueSaturationRecord& record)
{
    return WithGroup(container, number, [&](CXGroup& group) { record = group.GetHueSaturation(); });
}

bool SetHueSaturation(CXNode* container, uint32_t number, const HueSaturationRecord& record)
{
    return WithGroup(container, number, [&](CXGroup& group) { group.SetHueSaturation(record); });
}

// The root names clusters and router members by their host-order values; the
// groups keep them in network order.
uint32_t Net(uint32_t host)
{
    return NetU32(host).Stored();
}

CXGroup* AsGroup(CXNode* node)
{
    auto* group = dynamic_cast<CXGroup*>(node);
    if (group == nullptr && node != nullptr)
        ReportAssert(kModule, __LINE__);
    return group;
}

const CXGroup* AsGroup(const CXNode* node)
{
    return AsGroup(const_cast<CXNode*>(node));
}

void ServiceAddGroupsUsedByLastSceneTerms(CXNode* container, CXNode* conditions)
{
    if (CXGroups* groups = AsGroups(container))
        groups->AddGroupsUsedByLastSceneTerms(conditions);
}

void ServiceLogEvent(CXNode* container, const CXMsg& msg)
{
    if (CXGroups* groups = AsGroups(container))
        groups->LogEvent(msg, msg.GetSenderAddress());
}

bool ServiceHasClusterMember(const CXNode* node, uint32_t cluster)
{
    const CXGroup* group = AsGroup(node);
    return group != nullptr && group->IsClusterMember(Net(cluster));
}

bool ServiceHasRouterMembers(const CXNode* node)
{
    const CXGroup* group = AsGroup(node);
    return group != nullptr && group->GetRouterMembWordCount() != 0;
}

bool ServiceHasRouterMember(const CXNode* node, uint32_t member)
{
    const CXGroup* group = AsGroup(node);
    return group != nullptr && group->IsRouterMember(Net(member));
}

void ServiceApplyRouterMembersTo(const CXNode* node, CXNode* target)
{
    const CXGroup* group = AsGroup(node);
    if (group != nullptr)
        const_cast<CXGroup*>(group)->ApplyRouterMembersTo(AsGroup(target), true);
}

void ServiceApplyClusterMembersTo(const CXNode* node, CXNode* target)
{
    const CXGroup* group = AsGroup(node);
    if (group != nullptr)
        const_cast<CXGroup*>(group)->ApplyClusterMembersTo(target);
}

bool ServiceRetireRouterMember(CXNode* node, uint32_t member, bool markChanged)
{
    CXGroup* group = AsGroup(node);
    return group != nullptr && group->RetireRouterMember(Net(member), markChanged);
}

bool ServiceRetireClusterMember(CXNode* node, uint32_t cluster, bool markChanged)
{
    CXGroup* group = AsGroup(node);
    return group != nullptr && group->RetireClusterMember(Net(cluster), markChanged);
}

bool ServiceAddRouterMember(CXNode* node, uint32_t member, bool markChanged)
{
    CXGroup* group = AsGroup(node);
    return group != nullptr && group->AddRouterMember(Net(member), markChanged);
}

bool ServiceAddClusterMember(CXNode* node, uint32_t cluster, bool markChanged)
{
    CXGroup* group = AsGroup(node);
    return group != nullptr && group->AddClusterMember(Net(cluster), markChanged);
}

// The group number a group command addresses (its level-3 address); an
// address that does not read is reported.
bool AddressedGroup(const CXMsg& msg, uint32_t& number)
{
    uint32_t first = 0;
    if (msg.GetDeviceAddress(first, number))
        return true;
    ReportAssert(kModule, __LINE__);
    return false;
}

} // namespace

// ---- Construction --------------------------------------------------------------------------------

CXGroups::CXGroups(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    if (GetSubject() != nullptr)
        GetSubject()->CreateLock("CXGroups::m_pcs");
    SetFlag(kConstructionFlag, true);
    if (GetChildList() != nullptr)
        ReportAssert(kModule, __LINE__);
    else
        SetChildList(std::make_unique<CSortedNodeVector>());
}

CXGroups::~CXGroups()
{
    DestructorHelper();
}

void CXGroups::InstallServices()
{
    SetGroupCreator(&CreateGroup);
    SetGroupLastSceneQuery(&LastSceneQuery);
    BrenikNetGroupQueries protocol;
    protocol.lastSceneInBlock = &LastSceneInBlockQuery;
    protocol.lastSceneInGroup = &LastSceneInGroupQuery;
    SetBrenikNetGroupQueries(protocol);

    GroupColourAccess colours;
    colours.getColour = &GetColour;
    colours.setColour = &SetColour;
    colours.getHueSaturation = &GetHueSaturation;
    colours.setHueSaturation = &SetHueSaturation;
    SetGroupColourAccess(colours);

    // The other entries belong to others (the light-level terms).
    RootGroupServices services = GetRootGroupServices();
    services.logEvent = &ServiceLogEvent;
    services.addGroupsUsedByLastSceneTerms = &ServiceAddGroupsUsedByLastSceneTerms;
    services.hasClusterMember = &ServiceHasClusterMember;
    services.hasRouterMembers = &ServiceHasRouterMembers;
    services.hasRouterMember = &ServiceHasRouterMember;
    services.applyRouterMembersTo = &ServiceApplyRouterMembersTo;
    services.applyClusterMembersTo = &ServiceApplyClusterMembersTo;
    services.retireRouterMember = &ServiceRetireRouterMember;
    services.retireClusterMember = &ServiceRetireClusterMember;
    services.addRouterMember = &ServiceAddRouterMember;
    services.addClusterMember = &ServiceAddClusterMember;
    SetRootGroupServices(services);
}

size_t CXGroups::GetMemorySize() const
{
    return CXQueue::GetMemorySize() + sizeof(CXGroups);
}

uint32_t CXGroups::GetDescendantCount(bool excludeOwn) const
{
    return IsLocalDomainContainer() ? CXQueue::GetDescendantCount(excludeOwn) : 0;
}

std::string CXGroups::GetTypeName() const
{
    return GetLang().GetTextA(kTextTypeName);
}

bool CXGroups::ServiceBrenikNetQuery(BrenikNetMsg& /*query*/, uint8_t* /*reply*/, uint32_t& /*replyLength*/)
{
    return false;
}

void CXGroups::MyCreateThread(int32_t /*priority*/)
{
    DIAG_LOG(DF_GROUPS, DL_DETAIL, 0, "MyCreateThread - LocalDomain: %u\n",
             static_cast<unsigned>(IsLocalDomainContainer() ? 1 : 0));
    // Messages reach the groups on the caller's thread: only the lock is made.
    if (IsLocalDomainContainer())
        CreateObjectMutext();
}

CCSLock* CXGroups::ObjectLock() const
{
    return m_pOwnNodeLock.get();
}

// ---- Default children ----------------------------------------------------------------------------

void CXGroups::CreateChildren()
{
    CApplicationState& state = GetApplicationState();
    const bool discovered = HasFlag(Discovered);
    const auto place = [this](CXNode* node) {
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        if (!AddSubNode(node, kAddFlags))
            delete node;
    };
    if (state.IsStandAlone()) {
        place(GetNodeFactory().CreateNode(CProductId(kUngroupedKind), 0, discovered));
        if (state.GetStartUpMode() == kLayoutModeDefaultGroups) {
            for (uint32_t n = 1; n <= kDefaultGroupCount; ++n)
                place(GetNodeFactory().CreateNode(CProductId(kGroupKind), n, discovered));
        }
        return;
    }
    if (IsLocalDomainContainer())
        place(GetNodeFactory().CreateNodeBySubFamily(kUngroupedKind, 0, discovered));
}

// ---- Group creation ------------------------------------------------------------------------------

CXGroup* CXGroups::GetGroup(uint32_t number) const
{
    return dynamic_cast<CXGroup*>(GetChildNode(number));
}

CXGroup* CXGroups::AddGroup(uint32_t number, bool markChanged)
{
    if (!ValidateGroupNumber(number))
        return nullptr;
    auto group = std::make_unique<CXGroup>(kGroupKind, number);
    group->SetFlag(Discovered, HasFlag(Discovered));

    CCSLockGuard guard(ObjectLock(), "CXGroups::AddGroup");
    if (!AddSubNode(group.get(), kAddFlags))
        return nullptr;
    CXGroup* added = group.release();
    if (markChanged)
        added->MarkFieldsChanged(kNewGroupFields);
    if (!IsLocalDomainContainer()) {
        auto* router = dynamic_cast<CXDomain*>(GetParent());
        if (router != nullptr)
            added->AddClusterMember(router->GetNetworkAddress().Stored(), markChanged);
        else
            ReportAssert(kModule, __LINE__);
    }
    return added;
}

CXGroup* CXGroups::FindOrAddGroup(uint32_t number, bool markChanged)
{
    if (CXGroup* group = GetGroup(number))
        return group;
    return AddGroup(number, markChanged);
}

bool CXGroups::FindFreeAddress(uint32_t& address, uint32_t family)
{
    // Number 0 is the Ungrouped group, which a router's container need not
    // hold: a new group there would stand for "no group" in every list.
    address = std::max<uint32_t>(address, 1);
    return CXParent::FindFreeAddress(address, family);
}

CXGroup* CXGroups::AddNewGroup()
{
    uint32_t number = 1;
    if (!FindFreeAddress(number)) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return AddGroup(number, false);
}

void CXGroups::AddGroupsUsedByLastSceneTerms(CXNode* conditions)
{
    auto* container = dynamic_cast<CXParent*>(conditions);
    if (container == nullptr || container->GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<CXNode*> brackets;
    container->GetChildren(brackets);
    for (CXNode* node : brackets) {
        auto* bracket = dynamic_cast<CXParent*>(node);
        if (bracket == nullptr || bracket->GetChildList() == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        std::vector<CXNode*> terms;
        bracket->GetChildren(terms);
        for (CXNode* term : terms) {
            if (term->GetSubFamily() != CConditions::kTermLastScene)
                continue;
            uint32_t number = 0xFFFF;
            auto* lastScene = dynamic_cast<CConditionTerm*>(term);
            if (lastScene == nullptr || lastScene->GetFieldLength(kTermRecordField) < kTermSceneWordEnd)
                ReportAssert(kModule, __LINE__);
            else
                number = lastScene->GetSceneWord() >> 16;
            if (ValidateGroupNumber(number) && GetChildNode(number) == nullptr)
                AddGroup(number, true);
        }
    }
}

// ---- Messages --------------------------------------------------------------------------------------

void CXGroups::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    TraceSysXMsgToLog(msg, kFeatureMessageIn, "CXGroups::MessageIn - ");
    uint16_t command = 0;
    if (!msg.HasOperation())
        ReportAssert(kWrapperModule, __LINE__);
    else
        command = msg.GetCommand();

    switch (command) {
    case SysXUIBrowseSet:
    case SysXUIBrowseFile:
    case SysXBrowseSetReply:
        CXParent::MessageIn(msg, nullptr);
        break;
    case kCommandSetLocalGroup:
    case kCommandSetGlobalGroup: {
        uint32_t number = 0;
        if (!AddressedGroup(msg, number))
            break;
        if (CXGroup* group = FindOrAddGroup(number, true))
            group->MessageIn(msg, replyBuffer);
        break;
    }
    case kCommandSetLocalGroupMembers:
        HandleRouterMembers(msg, replyBuffer);
        break;
    case kCommandSetGlobalGroupMembers:
        HandleClusterMembers(msg, replyBuffer);
        break;
    default:
        CXParent::MessageIn(msg, replyBuffer);
        break;
    }
}

void CXGroups::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    MessageIn(msg, replyBuffer);
}

void CXGroups::HandleRouterMembers(CXMsg& msg, uint8_t* replyBuffer)
{
    CCSLockGuard guard(ObjectLock(), "CXGroups::MessageIn");
    uint32_t number = 0;
    if (!AddressedGroup(msg, number))
        return;
    CXGroup* group = msg.GetPayloadSize() != 0 ? FindOrAddGroup(number, true) : GetGroup(number);
    if (group == nullptr)
        return;
    group->MessageIn(msg, replyBuffer);
    if (IsLocalDomainContainer())
        return;
    // A router's group that no router of the cluster uses any more goes.
    if (group->GetRouterMembers() != nullptr && group->GetRouterMembWordCount() == 0) {
        DIAG_LOG(kFeatureDeleting, DL_DETAIL, 0, "@CSysXGroups::MessageIn -> Deleting Group: %u",
                 static_cast<unsigned>(number));
        group->SyncToRouter();
        DeleteChildNode(group, kDeleteReasonEmpty);
    }
}

void CXGroups::HandleClusterMembers(CXMsg& msg, uint8_t* replyBuffer)
{
    CCSLockGuard guard(ObjectLock(), "CXGroups::MessageIn");
    uint32_t number = 0;
    if (!AddressedGroup(msg, number))
        return;
    // Our own list coming back must not bring a deleted group back to life.
    CXGroup* group = msg.IsLocallyOriginated() ? GetGroup(number) : FindOrAddGroup(number, true);
    if (group == nullptr)
        return;
    group->MessageIn(msg, replyBuffer);
    if (!IsLocalDomainContainer())
        return;
    if (group->GetMemberCount() == 0 && group->GetAssociatedNodes().empty())
        DeleteChildNode(group, kDeleteReasonEmpty);
}

// ---- Lookup ----------------------------------------------------------------------------------------

CXGroup* CXGroups::GetGroupFromDescription(const std::string& text, bool matchNumber, bool numberIsLiteral)
{
    int64_t number = std::atoi(text.c_str());
    if (matchNumber && !numberIsLiteral && number == 0) {
        std::string compact = text;
        compact.erase(std::remove_if(compact.begin(), compact.end(),
                                     [](unsigned char c) { return std::isspace(c) != 0; }),
                      compact.end());
        // The Ungrouped group is found by its name, never by a number read as 0.
        if (compact == "0" || compact == "Ungrouped")
            number = -1;
    }
    const std::string wanted = ToLower(text);

    CCSLockGuard guard(ObjectLock(), "CXGroups::GetGroupFromDescription");
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    std::vector<CXNode*> children;
    GetChildren(children);
    CXGroup* byNumber = nullptr;
    for (CXNode* child : children) {
        auto* group = dynamic_cast<CXGroup*>(child);
        if (group == nullptr)
            continue;
        if (ToLower(group->GetName(0)) == wanted)
            return group;
        if (matchNumber && number >= 0 && byNumber == nullptr && group->GetID() == number)
            byNumber = group;
    }
    return byNumber;
}

CXGroup* CXGroups::GetGroupFromDescriptionW(const std::u16string& text, bool matchNumber, bool numberIsLiteral)
{
    return GetGroupFromDescription(WideToUtf8(text.c_str()), matchNumber, numberIsLiteral);
}

// ---- Scene-recall log ------------------------------------------------------------------------------

void CXGroups::LogEvent(const CXMsg& msg, uint32_t source)
{
    if (msg.GetChainWordCount() == 0 || !msg.IsGroupMessage())
        return;
    const uint32_t number = msg.GetGroup();
    CCSLockGuard guard(ObjectLock(), "CXGroups::LogEvent");
    if (CXGroup* group = GetGroup(number)) {
        group->LogLastOperation(msg);
        return;
    }
    if (number != 0 && DiagShouldLog(DF_GROUPS, DL_ERROR)) {
        std::string from;
        IPv4ToString(source, from);
        std::string trace;
        TraceSysXMsg(msg, trace, this);
        DiagLog(DF_GROUPS, DL_ERROR, 0, "LogEvent - GROUP %d does not exist - from %s | %s",
                static_cast<int>(number), from.c_str(), trace.c_str());
    }
}

uint16_t CXGroups::GetLastSceneInBlock(uint32_t number, uint32_t block)
{
    CCSLockGuard guard(ObjectLock(), "CXGroups::GetLastSceneInBlock");
    if (block >= LastScenesRecord::kBlocks) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFF;
    }
    CXGroup* group = GetGroup(number);
    if (group == nullptr) {
        DIAG_LOG(DF_GROUPS, DL_DETAIL, 0, "GetLastSceneInBlock - Group %u does not exist!\n",
                 static_cast<unsigned>(number));
        return 0xFFFF;
    }
    return group->GetLastSceneInBlock(block);
}

uint16_t CXGroups::GetLastSceneInGroup(uint32_t number)
{
    CCSLockGuard guard(ObjectLock(), "CXGroups::GetLastSceneInGroup");
    CXGroup* group = GetGroup(number);
    if (group == nullptr) {
        DIAG_LOG(DF_GROUPS, DL_DETAIL, 0, "GetLastSceneInGroup - Group %u does not exist!\n",
                 static_cast<unsigned>(number));
        return 0xFFFF;
    }
    return group->GetLastSceneInGroup();
}

// ---- Clusters and maintenance ---------------------------------------------------------------------

bool CXGroups::ChangeCluster(uint32_t oldCluster, uint32_t newCluster)
{
    if (oldCluster == kNoCluster || oldCluster == kBroadcastCluster || newCluster == kNoCluster ||
        newCluster == kBroadcastCluster)
        return false;
    CCSLockGuard guard(ObjectLock(), "CXGroups::ChangeCluster");
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::vector<CXNode*> children;
    GetChildren(children);
    bool changed = false;
    for (CXNode* child : children) {
        auto* group = dynamic_cast<CXGroup*>(child);
        if (group == nullptr || !group->IsClusterMember(oldCluster))
            continue;
        if (group->ReplaceClusterMember(oldCluster, newCluster)) {
            group->UpdateHardware(true, true);
            changed = true;
        }
    }
    return changed;
}

bool CXGroups::CheckForDeletion()
{
    CCSLockGuard guard(GetLock(), "CXGroups::CheckForDeletion");
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::vector<CXNode*> children;
    GetChildren(children);
    std::vector<uint32_t> unused;
    for (CXNode* child : children) {
        if (!child->HasFlag(MarkedUnused))
            continue;
        // The router is told the group's last state before the group goes.
        if (!IsLocalDomainContainer())
            child->SyncToRouter();
        unused.push_back(child->GetID());
        if (unused.size() == kDeletionBatch)
            break;
    }
    for (const uint32_t number : unused)
        DeleteChildByID(number, kDeleteReasonUnused);
    return unused.size() > kDeletionRecall;
}

CXGroups* CXGroups::LocalDomainGroups() const
{
    CSysXRoot* root = GetRoot();
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    return local != nullptr ? dynamic_cast<CXGroups*>(local->GetGroupsContainer()) : nullptr;
}
