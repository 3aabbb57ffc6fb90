#pragma once
// The fixture of the group tests: a capturing system root (the application
// root) with a design local domain (a CXDomain with the Design flag, the
// root's local domain) and three routers, two of the cluster 192.0.2.0/24 and
// one of the cluster 198.51.100.0/24. Each of the four holds a group
// container (CXGroups at 0xFFFB) with no children: a test calls CreateChildren
// itself when it wants the default groups. The containers start no thread, so
// every message is handled at once on the caller's thread.
//
// The root is not live, and the discovery knows both clusters (their primary
// and secondary masters), so the root's cluster helpers find the routers of
// a cluster. The groups' services are installed for the bed's lifetime unless
// it is told not to; the previous services come back when it goes. The
// test log is captured from the moment the bed is built.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/RootServices.h"
#include "tests/support/StandInNodes.h"

class CXDomain;
class CXGroup;
class CXGroups;

class CGroupMemb;

namespace groupstest {

// Documentation addresses, host order (the first octet most significant).
constexpr uint32_t kMask24 = 0xFFFFFF00;
constexpr uint32_t kLocalAddress = 0xC0000201; // 192.0.2.1
constexpr uint32_t kAddressA = 0xC000020A;     // 192.0.2.10
constexpr uint32_t kAddressB = 0xC000020B;     // 192.0.2.11
constexpr uint32_t kAddressC = 0xC633640A;     // 198.51.100.10
constexpr uint32_t kClusterAB = 0xC0000200;    // 192.0.2.0
constexpr uint32_t kClusterC = 0xC6336400;     // 198.51.100.0
// The routers' RouterMemberNumbers.
constexpr uint32_t kMemberA = 101;
constexpr uint32_t kMemberB = 102;
constexpr uint32_t kMemberC = 103;

// The values of a member list (host order), sorted; none for no list.
std::vector<uint32_t> MemberValues(const CGroupMemb* list);

// A record's cluster members and router members (host order, sorted); none without the record.
std::vector<uint32_t> Clusters(const CXGroups* groups, uint32_t number);
std::vector<uint32_t> Routers(const CXGroups* groups, uint32_t number);

// A router's DALI subnet: it is in the groups it is given and references
// (through its conditions) the groups it is told.
class GroupSubnet : public standin::StandInNode {
public:
    explicit GroupSubnet(uint32_t id = 1) : StandInNode(standin::kDaliSubnetKind, id) {}
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override;
    std::vector<uint32_t> inGroups;
    std::vector<uint32_t> referenced;
};

// A host-order value as a member list stores it.
uint32_t Stored(uint32_t host);

// Finds or makes record number in the container and adds the clusters and
// members (host order) without marking them; a name is given when not empty.
CXGroup* Record(CXGroups* groups, uint32_t number, const std::vector<uint32_t>& clusters,
                const std::vector<uint32_t>& members, const std::string& name = {});

// Registers the product records and node classes of the groups (container,
// group, Ungrouped, Broadcast) and of the condition kinds a last-scene term needs.
void RegisterGroupKinds();

class GroupsBed {
public:
    explicit GroupsBed(bool installServices = true);
    ~GroupsBed();
    GroupsBed(const GroupsBed&) = delete;
    GroupsBed& operator=(const GroupsBed&) = delete;

    // The sound design: A and B hold groups 5 and 7, C holds 7 and 9; each
    // router's record lists the clusters that use the group and the routers
    // of its cluster that use it, and so does each design record (without
    // router members), named by designNames (5, 7, 9) when given.
    void BuildSoundRecords(const std::vector<std::string>& designNames = {});

    // A member-list or group message for group n of the container, with the
    // values (host order) as payload; locallyOriginated sets header bit 28.
    void Deliver(CXGroups* groups, uint32_t group, uint16_t command, uint16_t parameter,
                 const std::vector<uint32_t>& values, bool locallyOriginated = false);

    // The group numbers of a container, in order.
    static std::vector<uint32_t> Numbers(const CXGroups* groups);

    std::vector<standin::CapturedMessage>& Sent() { return root->sent; }

    std::unique_ptr<standin::CapturingRoot> rootOwner;
    standin::CapturingRoot* root = nullptr;
    CXDomain* local = nullptr;
    CXDomain* routerA = nullptr;
    CXDomain* routerB = nullptr;
    CXDomain* routerC = nullptr;
    CXGroups* localGroups = nullptr;
    CXGroups* groupsA = nullptr;
    CXGroups* groupsB = nullptr;
    CXGroups* groupsC = nullptr;

private:
    // A router placed under the root (the local domain is placed by the caller).
    CXDomain* MakeRouter(uint32_t address, uint32_t member, bool design);
    static CXGroups* AddGroupsContainer(CXDomain* router);
    bool m_bServices;
    RootGroupServices m_SavedServices;
};

} // namespace groupstest
