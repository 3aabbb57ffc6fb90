/*
 * Builds a capturing root with a design domain and three routers, each with a groups container,
 * and helps tests write group records, deliver messages and read members back. Tests work in host
 * order while records and payloads hold the stored form; Stored and MemberValues convert between
 * the two. The bed changes process-wide state, namely the application root, the group services and
 * Disco's masters and cluster mask, and its destructor restores or clears it. Product records and
 * the cluster mask must be in place before the routers are made.
 */
#include "tests/support/GroupsTestBed.h"

#include <algorithm>
#include <memory>

#include "comms/Disco.h"
#include "foundation/CSLockGuard.h"
#include "foundation/IPv4.h"
#include "foundation/tables/NodeFamilies.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/GroupMemb.h"
#include "logic/XEvents.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"

namespace groupstest {

// Sorted, so that tests can compare members without depending on the order in which they were
// added. A null list gives an empty result.
std::vector<uint32_t> MemberValues(const CGroupMemb* list)
{
    std::vector<uint32_t> values;
    if (list != nullptr)
        for (const uint32_t stored : list->GetValues())
            values.push_back(NetU32::FromStored(stored).Get());
    std::sort(values.begin(), values.end());
    return values;
}

// A missing container, a missing group and a group without clusters all give an empty list.
std::vector<uint32_t> Clusters(const CXGroups* groups, uint32_t number)
{
    const CXGroup* group = groups != nullptr ? groups->GetGroup(number) : nullptr;
    return group != nullptr ? MemberValues(group->GetClusterMembers()) : std::vector<uint32_t>{};
}

std::vector<uint32_t> Routers(const CXGroups* groups, uint32_t number)
{
    const CXGroup* group = groups != nullptr ? groups->GetGroup(number) : nullptr;
    return group != nullptr ? MemberValues(group->GetRouterMembers()) : std::vector<uint32_t>{};
}

bool GroupSubnet::IsInGroup(uint32_t group, uint32_t /*context*/) const
{
    return std::find(inGroups.begin(), inGroups.end(), group) != inGroups.end();
}

// Appends, so what the caller's list already holds stays, and duplicates are not removed.
void GroupSubnet::GetGroups(std::vector<uint32_t>& list) const
{
    list.insert(list.end(), inGroups.begin(), inGroups.end());
}

// Kept apart from inGroups, so a test can have the subnet refer to a group it is not in.
void GroupSubnet::CollectReferencedGroups(std::vector<uint32_t>& list) const
{
    list.insert(list.end(), referenced.begin(), referenced.end());
}

uint32_t Stored(uint32_t host)
{
    return NetU32(host).Stored();
}

// Adds to an existing record or makes a new one. An empty name leaves the record's name as it is.
CXGroup* Record(CXGroups* groups, uint32_t number, const std::vector<uint32_t>& clusters,
                const std::vector<uint32_t>& members, const std::string& name)
{
    CXGroup* group = groups != nullptr ? groups->FindOrAddGroup(number, false) : nullptr;
    if (group == nullptr)
        return nullptr;
    for (const uint32_t cluster : clusters)
        group->AddClusterMember(Stored(cluster), false);
    for (const uint32_t member : members)
        group->AddRouterMember(Stored(member), false);
    if (!name.empty())
        group->SetName(name, false);
    return group;
}

// Group 5 belongs to cluster AB, group 9 to cluster C and group 7 to both. A router's record lists
// the router members of its own cluster: for group 7, A and B each list both A and B, while C
// lists itself. B also holds a record of group 5, although A is its one member. The design's
// records carry clusters and names but no router members.
void GroupsBed::BuildSoundRecords(const std::vector<std::string>& designNames)
{
    // The list may be shorter than three. With one name, group 5 is named, and groups 7 and 9 get
    // an empty text, which Record skips.
    const auto name = [&designNames](size_t i) { return i < designNames.size() ? designNames[i] : std::string(); };
    Record(groupsA, 5, {kClusterAB}, {kMemberA});
    Record(groupsA, 7, {kClusterAB, kClusterC}, {kMemberA, kMemberB});
    Record(groupsB, 5, {kClusterAB}, {kMemberA});
    Record(groupsB, 7, {kClusterAB, kClusterC}, {kMemberA, kMemberB});
    Record(groupsC, 7, {kClusterAB, kClusterC}, {kMemberC});
    Record(groupsC, 9, {kClusterC}, {kMemberC});
    Record(localGroups, 5, {kClusterAB}, {}, name(0));
    Record(localGroups, 7, {kClusterAB, kClusterC}, {}, name(1));
    Record(localGroups, 9, {kClusterC}, {}, name(2));
}

namespace {

void AddRecord(CNodeFactory& factory, uint32_t kind, uint32_t family, const char* name)
{
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, family, name, 0.0, 1, 0, 9));
}

void ForgetMasters()
{
    CDisco& disco = GetDisco();
    // One lock spans both clears, so no other holder of it finds one list emptied and the other
    // still full.
    CCSLockGuard guard(disco.GetLock(), "GroupsBed");
    disco.GetPrimaryMasters().clear();
    disco.GetSecondaryMasters().clear();
}

} // namespace

void RegisterGroupKinds()
{
    standin::RegisterStandInProducts();
    CNodeFactory& factory = GetNodeFactory();
    AddRecord(factory, CXGroups::kUngroupedKind, NF_Group, "Stand-in ungrouped");
    AddRecord(factory, CXGroups::kBroadcastKind, NF_Group, "Stand-in broadcast");
    AddRecord(factory, CConditions::kKind, NF_ConditionRoot, "Stand-in conditions");
    AddRecord(factory, CConditions::kTermLastScene, NF_ConditionTerm, "Stand-in last-scene term");
    RegisterNodeClassConstructor(factory, "CXGroups", &MakeNodeOfClass<CXGroups>);
    RegisterNodeClassConstructor(factory, "CXGroup", &MakeNodeOfClass<CXGroup>);
}

GroupsBed::GroupsBed(bool installServices) : m_bServices(installServices)
{
    // The reader is attached before a root is built, and cleared again once the bed stands.
    CaptureLog();
    RegisterGroupKinds();
    // Taken before the bed installs services of its own, so the destructor can bring back the
    // earlier ones.
    m_SavedServices = GetRootGroupServices();
    ForgetMasters();
    // The root enters each router under its cluster key as it takes it.
    GetDisco().SetLocalClusterMask(IPv4(kMask24));

    rootOwner = std::make_unique<standin::CapturingRoot>();
    root = rootOwner.get();
    CXNode::SetAppRoot(root);

    // Member id 0 means that none is set. MakeRouter does not hand a design domain to AddRouter,
    // so the next two calls attach it to the root.
    local = MakeRouter(kLocalAddress, 0, true);
    root->SetLocalDomain(local, true);
    local->SetParent(root);
    // Placing takes the parent's flags: the root has no local-domain flag.
    local->SetFlag(CXNode::Design, true);
    localGroups = AddGroupsContainer(local);

    routerA = MakeRouter(kAddressA, kMemberA, false);
    routerB = MakeRouter(kAddressB, kMemberB, false);
    routerC = MakeRouter(kAddressC, kMemberC, false);
    groupsA = AddGroupsContainer(routerA);
    groupsB = AddGroupsContainer(routerB);
    groupsC = AddGroupsContainer(routerC);

    if (m_bServices)
        CXGroups::InstallServices();
    root->sent.clear();
    CaptureLog();
}

GroupsBed::~GroupsBed()
{
    // Cleared just when it is still this bed's root, so one set in the meantime stays. This comes
    // before the root is deleted, or the application root would point at freed memory.
    if (CXNode::GetAppRoot() == root)
        CXNode::SetAppRoot(nullptr);
    rootOwner.reset();
    // These three have no saved values and go back to empty, but just when this bed installed
    // them.
    if (m_bServices) {
        SetGroupCreator(nullptr);
        SetGroupLastSceneQuery(nullptr);
        SetGroupColourAccess(GroupColourAccess{});
    }
    SetRootGroupServices(m_SavedServices);
    ForgetMasters();
    GetDisco().SetLocalClusterMask(IPv4());
}

CXDomain* GroupsBed::MakeRouter(uint32_t address, uint32_t member, bool design)
{
    // The node id is the masked part of the address; the full address is set separately below.
    auto* router = new CXDomain(CProductId(standin::kRouterKind), address & CXDomain::kRouterIdMask, nullptr);
    router->SetFlag(CXNode::Design, design);
    router->SetIPv4(IPv4(address));
    router->SetClusterMask(IPv4(kMask24));
    if (member != 0)
        router->SetRouterMemberId(member);
    // Comes last because the root files the router under its cluster key as it takes it, so the
    // address and mask must already be set.
    if (!design)
        root->AddRouter(router);
    return router;
}

CXGroups* GroupsBed::AddGroupsContainer(CXDomain* router)
{
    auto groups = std::make_unique<CXGroups>(CProductId(CXGroups::kKind), CXGroups::kAddress, nullptr);
    CXGroups* raw = groups.get();
    if (!router->AddSubNode(raw))
        return nullptr;
    // Released once the router has accepted the container; after a refusal the unique_ptr deletes
    // it and the caller gets null.
    groups.release();
    return raw;
}

void GroupsBed::Deliver(CXGroups* groups, uint32_t group, uint16_t command, uint16_t parameter,
                        const std::vector<uint32_t>& values, bool locallyOriginated)
{
    SysXMsgBuffer buffer{};
    groups->BuildAddress(buffer.data(), true);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false))
        return;
    // Starts from the container's own address and puts the group number in as value 3.
    msg.SetAddressValue(3, group);
    msg.AddOperation(SysXMakeOperation(command, parameter));
    // Each value takes four bytes in stored form, so two values make an 8-byte payload. The size
    // is passed as 16 bits, so at most 16383 values fit. Without values no payload is set.
    if (!values.empty()) {
        std::vector<uint8_t> payload;
        for (const uint32_t value : values) {
            const uint32_t stored = NetU32(value).Stored();
            const auto* bytes = reinterpret_cast<const uint8_t*>(&stored);
            payload.insert(payload.end(), bytes, bytes + 4);
        }
        msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    }
    msg.SetLocallyOriginated(locallyOriginated);
    // Handed straight to the container, without passing through the root or the router.
    groups->MessageIn(msg, nullptr);
}

// Keeps the container's child order, unlike MemberValues, which sorts. The container must not be
// null.
std::vector<uint32_t> GroupsBed::Numbers(const CXGroups* groups)
{
    std::vector<CXNode*> children;
    groups->GetChildren(children);
    std::vector<uint32_t> numbers;
    for (const CXNode* child : children)
        numbers.push_back(child->GetID());
    return numbers;
}

} // namespace groupstest
