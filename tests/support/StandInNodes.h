#pragma once
// Stand-ins for what the node core needs of later subsystems: product records
// and node classes registered in the node factory, a system root that keeps a
// copy of every message its nodes send, a small tree under it, an observer
// that records node notifications and the local node's address word.
//
// A test calls RegisterStandInProducts in SetUp before it builds nodes; a
// StandInTree makes its root the application root and clears it again when it
// goes (tests keep it in the fixture, so TearDown ends it).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExLock.h"
#include "foundation/Subject.h"
#include "foundation/Observer.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"

class CVarLenField;
class Cu32xMemb;

namespace standin {

// Node kinds with a stand-in record: sub-family, and the family the record gives.
constexpr uint32_t kRootKind = 1;          // "Root", family Root (3)
constexpr uint32_t kRouterKind = 8;        // a router (Domain_Tessary), family Domain (18)
constexpr uint32_t kContainerKind = 11;    // the groups container, family GroupsRoot (11)
constexpr uint32_t kDeviceKind = 89;       // an LED load, family DaliDevice (21); fields 1 and 2
constexpr uint32_t kWorkgroupKind = 0;     // family Workgroup (16)
constexpr uint32_t kDaliSubnetKind = 7;    // family DaliSubnet (0)
constexpr uint32_t kGroupKind = 12;        // family Group (12)
constexpr uint32_t kBracketKind = 17;      // family ConditionBracket (9)
constexpr uint32_t kTermKind = 21;         // family ConditionTerm (10)
constexpr uint32_t kSchedulerKind = 32;    // family SchedulerRoot (13)
constexpr uint32_t kScheduleKind = 33;     // family SchedulerEntry (14)
constexpr uint32_t kRoutingEntryKind = 43; // family RouterEntry (5)
constexpr uint32_t kDmxDeviceKind = 77;    // family DMXDevice (20)
constexpr uint32_t kHistoryKind = 10;      // the history and log nodes, family History
constexpr uint32_t kUnregisteredKind = 156; // no record: the factory knows nothing of it

constexpr uint64_t kDeviceGtin = 5012345678900ull;

// Fresh factory, then a record and a constructor for every kind above. The
// plain kinds are built as StandInNode, the device kind as StandInDevice, the
// router kind as StandInRouter, the container kind as StandInContainer.
void RegisterStandInProducts();

// The local node's address word that every sent message carries as its sender.
void SetStandInLocalAddress(uint32_t address);

// A node class that overrides nothing: the container layout, no
// variable-length field.
class StandInNode : public CXNode {
public:
    StandInNode(uint32_t subFamily, uint32_t id, const CEntity* info = nullptr);
};

// A DALI-load-like node: the DALI load layout (fields 1 and 2 among them) and
// three variable-length fields, all member lists: 0 the groups, 1 members,
// 2 routers. It notes the commands its message entry receives.
class StandInDevice : public CXNode {
public:
    explicit StandInDevice(uint32_t id, const CEntity* info = nullptr);

    Cu32xMemb* GetGroupMembership() override;
    const Cu32xMemb* GetGroupMembershipConst() const override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;

    Cu32xMemb& Groups();
    Cu32xMemb& Members();
    Cu32xMemb& Routers();

    struct Received {
        uint32_t operation;
        uint32_t destinations;
    };
    std::vector<Received> received;
};

// A container kind: a parent with the container layout.
class StandInContainer : public CXParent {
public:
    StandInContainer(uint32_t id, const CEntity* info = nullptr, uint32_t subFamily = kContainerKind);
};

// A container that holds any kind, so that a test can stack under it the
// parents and leaves it needs.
class Branch : public StandInContainer {
public:
    explicit Branch(uint32_t id, uint32_t subFamily = kContainerKind) : StandInContainer(id, nullptr, subFamily) {}
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
};

// A router-like parent: the router layout (fields 1, 2, 3 and 9 among them).
// The family table decides what it holds, unless it holds any kind: a
// StandInTree places devices directly under its routers, without a subnet.
class StandInRouter : public CXParent {
public:
    explicit StandInRouter(uint32_t id, const CEntity* info = nullptr);

    bool CanAddChildType(uint32_t family) const override
    {
        return holdsAnyKind || CXParent::CanAddChildType(family);
    }
    bool holdsAnyKind = false;
};

// A router that holds any kind and keeps what reaches it of the domain's
// group membership, as (group, join) pairs.
class MembershipRouter : public StandInRouter {
public:
    explicit MembershipRouter(uint32_t id) : StandInRouter(id) { holdsAnyKind = true; }
    bool UpdateDomainGroupMembership(uint32_t group, bool join, uint32_t /*context*/) override
    {
        updates.emplace_back(group, join);
        return true;
    }
    std::vector<std::pair<uint32_t, bool>> updates;
};

// One message as the root received it.
struct CapturedMessage {
    std::vector<SysXMsg> words; // the message's length in whole words (the last one zero-filled)
    uint32_t destinations = 0;
    uint32_t sender = 0;
    bool queued = false;        // QueueMessage, not the message entry

    uint32_t Length() const { return words.empty() ? 0 : words[0] & SYSX_HDR_LENGTH; }
    // A whole-message buffer holding the words: a CXMsg on it may be changed and applied.
    SysXMsgBuffer Buffer() const;
    // The payload bytes as the parsed message gives them.
    std::vector<uint8_t> Payload() const;
    uint32_t Operation() const;
};

// A system root that keeps what its nodes send instead of passing it on. The
// root attaches the writer's reader when it is built: the test reader comes first.
class CapturingRoot : private TestReaderFirst, public CSysXRoot {
public:
    explicit CapturingRoot(uint32_t id = 0, const CEntity* info = nullptr);

    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    void QueueMessage(const CXMsg& msg) override;
    CXNode* GetFirstReachableRouter() override { return reachableRouter; }

    std::vector<CapturedMessage> sent;
    CXNode* reachableRouter = nullptr;
};

// root (level 1) -> router (level 2) -> device (level 3); the router and the
// device are live. The root becomes the application root unless told not to;
// the tree clears that again and destroys the root, which destroys the nodes
// placed under it.
class StandInTree {
public:
    static constexpr uint32_t kRouterId = 5;
    static constexpr uint32_t kDeviceId = 7;

    explicit StandInTree(bool makeAppRoot = true, uint32_t routerId = kRouterId);
    ~StandInTree();
    StandInTree(const StandInTree&) = delete;
    StandInTree& operator=(const StandInTree&) = delete;

    // Places a further node under a parent of the tree, which owns it then;
    // a node the parent refuses stays with the tree. The tree's routers hold any kind.
    template <class Node>
    Node* Add(CXParent* parent, std::unique_ptr<Node> node)
    {
        Node* raw = node.get();
        if (auto* holder = dynamic_cast<StandInRouter*>(parent))
            holder->holdsAnyKind = true;
        if (parent->AddSubNode(raw))
            node.release();
        else
            m_Owned.push_back(std::move(node));
        return raw;
    }

    std::vector<CapturedMessage>& Sent() { return root->sent; }

    CapturingRoot* root = nullptr;
    StandInRouter* router = nullptr;
    StandInDevice* device = nullptr;

private:
    bool m_bAppRoot = false;
    std::unique_ptr<CapturingRoot> m_pRoot;
    std::vector<std::unique_ptr<CXNode>> m_Owned; // refused by their parent; destroyed in reverse
};

// Records the notifications of the nodes it is attached to, with the node
// vector each one carried.
class NodeEventRecorder : public CObserver {
public:
    NodeEventRecorder();
    ~NodeEventRecorder() override;

    bool Notify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override {}

    struct Event {
        uint32_t low;
        uint32_t high;
        std::vector<CXNode*> nodes;
    };
    std::vector<Event> events;
    // The number of events whose low word has the bits.
    size_t Count(uint32_t low) const;
    // The nodes AttachNodeToObserver remembers.
    size_t RememberedNodes() const { return m_AttachedNodes.size(); }
};

// The number of assertion reports of a source file that the test log holds ("XNode.cpp").
inline size_t AssertsIn(const std::string& module)
{
    return LinesContaining("Assert in file " + module + " line").size();
}

// A design root: a router-kind node flagged Design, with a node lock of its own
// as router nodes have. anyKind lets it hold children the family table would
// refuse; observed gives its subject a lock so that its observers hear.
class DesignRouter : public StandInRouter {
public:
    explicit DesignRouter(bool anyKind = true, bool observed = false)
        : StandInRouter(0), m_Lock(CreateOwnNodeLock("DesignRouter"))
    {
        SetFlag(Design, true);
        holdsAnyKind = anyKind;
        if (observed) {
            static CExLock subjectLock("DesignRouter subject");
            GetSubject()->SetLock(&subjectLock);
        }
    }
    CCSLock* GetLock() const override { return &m_Lock; }

private:
    CExLock& m_Lock;
};

// A capturing root that answers a design root of the test's choosing.
class DesignedRoot : public CapturingRoot {
public:
    CXNode* GetDesignRoot() const override { return design; }
    CXNode* design = nullptr;
};

} // namespace standin
