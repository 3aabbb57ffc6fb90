/*
 * Builds the small node world the tests run in: factory records and constructors, simple node
 * classes, a root that stores messages, a tree and a notification recorder.
 * RegisterStandInProducts comes first, because the node constructors look up their product record
 * in the factory when they are given none. Messages that reach the root end there as copies, which
 * CapturedMessage parses again on demand. The local address is state shared by the whole process
 * and outlives any one tree.
 */
#include "tests/support/StandInNodes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/ExLock.h"
#include "foundation/ObserverNotification.h"
#include "foundation/Subject.h"
#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "model/NodeServices.h"
#include "model/NodeVector.h"
#include "model/VarLenField.h"
#include "model/VarLenFields.h"
#include "model/u32xMemb.h"
#include "products/NodeFactory.h"
#include "model/records/ProductInfo.h"

namespace standin {

namespace {

// Block sizes of the layouts the stand-ins use.
constexpr size_t kContainerBlock = 176;
constexpr size_t kDeviceBlock = 968;
constexpr size_t kRouterBlock = 1116;

// Relaxed order is enough, as no other data is published together with this word.
std::atomic<uint32_t> g_localAddress{0};

uint32_t StandInLocalAddress()
{
    return g_localAddress.load(std::memory_order_relaxed);
}

// One product record for the factory. A null make leaves the kind with a record but registers no
// constructor for it.
struct KindRow {
    uint32_t subFamily;
    int32_t family;
    const char* name;
    uint64_t gtin;
    NodeConstructor make;
};

// Serves many kinds, so it passes the sub-family on; the device and router makers ignore theirs
// because those classes fix their own kind.
CXNode* MakePlain(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new StandInNode(subFamily, id, info);
}

CXNode* MakeDevice(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new StandInDevice(id, info);
}

CXNode* MakeRouter(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new StandInRouter(id, info);
}

CXNode* MakeContainer(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new StandInContainer(id, info, subFamily);
}

// The root has no node class in the factory: roots are made by the root factory.
constexpr KindRow kKinds[] = {
    {kRootKind, NF_Root, "Stand-in root", 0, nullptr},
    {kRouterKind, NF_Domain, "Stand-in router", 0, MakeRouter},
    {kContainerKind, NF_GroupsRoot, "Stand-in groups", 0, MakeContainer},
    {kDeviceKind, NF_DaliDevice, "Stand-in LED", kDeviceGtin, MakeDevice},
    {kWorkgroupKind, NF_Workgroup, "Stand-in workgroup", 0, MakePlain},
    {kDaliSubnetKind, NF_DaliSubnet, "Stand-in DALI subnet", 0, MakePlain},
    {kGroupKind, NF_Group, "Stand-in group", 0, MakePlain},
    {kBracketKind, NF_ConditionBracket, "Stand-in bracket", 0, MakePlain},
    {kTermKind, NF_ConditionTerm, "Stand-in term", 0, MakePlain},
    {kSchedulerKind, NF_SchedulerRoot, "Stand-in scheduler", 0, MakePlain},
    {kScheduleKind, NF_SchedulerEntry, "Stand-in schedule", 0, MakePlain},
    {kRoutingEntryKind, NF_RouterEntry, "Stand-in routing entry", 0, MakePlain},
    {kDmxDeviceKind, NF_DMXDevice, "Stand-in DMX device", 0, MakePlain},
    // A router makes its history once the history classes are installed.
    {kHistoryKind, NF_History, "Stand-in history", 0, nullptr},
};

// A record handed in wins over the factory's. The lookup sees only what is registered at that
// moment, so a node built before registration does not pick up its record later.
const CEntity* InfoFor(uint32_t subFamily, const CEntity* given)
{
    return given != nullptr ? given : GetNodeFactory().GetProductInfoBySubFamily(subFamily);
}

} // namespace

void RegisterStandInProducts()
{
    CNodeFactory& factory = GetNodeFactory();
    // Cleared first, so that a call in each test's set-up does not add the same records again.
    factory.ClearForTests();
    for (const KindRow& row : kKinds) {
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(row.subFamily, row.gtin), 161, row.family,
                                                          row.name, 0.0, 1, 0, 9));
        if (row.make != nullptr)
            factory.RegisterConstructor(row.subFamily, row.make);
    }
}

void SetStandInLocalAddress(uint32_t address)
{
    g_localAddress.store(address, std::memory_order_relaxed);
    // The query reads the stored word at each call, so a later change of address takes effect
    // without a new hook.
    SetLocalNodeAddressQuery(&StandInLocalAddress);
}

// ---- Node classes ------------------------------------------------------------------

StandInNode::StandInNode(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CXNode(CProductId(subFamily), id, InfoFor(subFamily, info))
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kContainerBlock>>(this, &kContainerLayout));
}

StandInDevice::StandInDevice(uint32_t id, const CEntity* info)
    : CXNode(CProductId(kDeviceKind, kDeviceGtin), id, InfoFor(kDeviceKind, info))
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kDeviceBlock>>(this, &kLoadIntDELayout));
    // The order of these three calls fixes the field indexes: 0 for Groups, 1 for Members, 2 for
    // Routers. The accessors cast by index without a check, so a field of another type put in
    // between would break them.
    GetVarLenFields()->AddField(new Cu32xMemb());
    GetVarLenFields()->AddField(new Cu32xMemb());
    GetVarLenFields()->AddField(new Cu32xMemb());
}

Cu32xMemb* StandInDevice::GetGroupMembership()
{
    return &Groups();
}

const Cu32xMemb* StandInDevice::GetGroupMembershipConst() const
{
    return static_cast<const Cu32xMemb*>(GetVarLenFields()->GetField(0));
}

void StandInDevice::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    // Noted before the base class handles the message, so the entry shows the destinations as they
    // arrived. A message without an operation is noted as 0.
    received.push_back({msg.HasOperation() ? msg.GetOperation() : 0, msg.GetDestinations()});
    CXNode::MessageIn(msg, replyBuffer);
}

Cu32xMemb& StandInDevice::Groups()
{
    return *static_cast<Cu32xMemb*>(GetVarLenFields()->GetField(0));
}

Cu32xMemb& StandInDevice::Members()
{
    return *static_cast<Cu32xMemb*>(GetVarLenFields()->GetField(1));
}

Cu32xMemb& StandInDevice::Routers()
{
    return *static_cast<Cu32xMemb*>(GetVarLenFields()->GetField(2));
}

StandInContainer::StandInContainer(uint32_t id, const CEntity* info, uint32_t subFamily)
    : CXParent(CProductId(subFamily), id, InfoFor(subFamily, info))
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kContainerBlock>>(this, &kContainerLayout));
    // The child list is set here so that nodes can be placed under the container as soon as it is
    // built.
    SetChildList(std::make_unique<CNodeVector>());
}

StandInRouter::StandInRouter(uint32_t id, const CEntity* info)
    : CXParent(CProductId(kRouterKind), id, InfoFor(kRouterKind, info))
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kRouterBlock>>(this, &kXDomainLayout));
    SetChildList(std::make_unique<CNodeVector>());
}

// ---- The capturing root ----------------------------------------------------------------

SysXMsgBuffer CapturedMessage::Buffer() const
{
    // Starts zeroed and takes at most its own size: a shorter message leaves zeros behind it, a
    // longer one is cut.
    SysXMsgBuffer buffer{};
    std::copy_n(words.begin(), std::min(words.size(), buffer.size()), buffer.begin());
    return buffer;
}

std::vector<uint8_t> CapturedMessage::Payload() const
{
    // Parsing works on a copy, so the captured words stay as they were. An empty result can mean a
    // message that did not parse, one without a payload, or a payload of no bytes.
    SysXMsgBuffer buffer = Buffer();
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false) || msg.GetPayload() == nullptr)
        return {};
    return std::vector<uint8_t>(msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize());
}

uint32_t CapturedMessage::Operation() const
{
    SysXMsgBuffer buffer = Buffer();
    CXMsg msg;
    // 0 stands both for a message that did not parse and for one without an operation.
    if (!msg.ChangeTree(buffer.data(), false) || !msg.HasOperation())
        return 0;
    return msg.GetOperation();
}

CapturingRoot::CapturingRoot(uint32_t id, const CEntity* info)
    : CSysXRoot(CProductId(kRootKind), id, InfoFor(kRootKind, info))
{
    // The tests address the root by the id they gave.
    SetID(id);
}

namespace {
CapturedMessage Capture(const CXMsg& msg, bool queued)
{
    CapturedMessage captured;
    const uint32_t length = msg.GetLength();
    // Rounds the byte length up to whole words: 6 bytes give (6 + 3) / 4 = 2 words, and the last
    // two bytes stay zero. Without source words the result keeps its size but holds only zeros.
    captured.words.assign((length + 3) / 4, 0);
    if (msg.GetWords() != nullptr && length != 0)
        std::memcpy(captured.words.data(), msg.GetWords(), length);
    captured.destinations = msg.GetDestinations();
    captured.sender = msg.GetSenderAddress();
    captured.queued = queued;
    return captured;
}
} // namespace

// The base class is not called, so the message goes no further and the reply buffer is left
// untouched.
void CapturingRoot::MessageIn(CXMsg& msg, uint8_t* /*replyBuffer*/)
{
    sent.push_back(Capture(msg, false));
}

void CapturingRoot::QueueMessage(const CXMsg& msg)
{
    sent.push_back(Capture(msg, true));
}

// ---- The tree --------------------------------------------------------------------------------

StandInTree::StandInTree(bool makeAppRoot, uint32_t routerId)
{
    m_pRoot = std::make_unique<CapturingRoot>();
    root = m_pRoot.get();
    router = Add(root, std::make_unique<StandInRouter>(routerId));
    // Placing a node copies its parent's live flag: the router goes on line after it is placed.
    router->Online(true);
    // Placed only now, so that the device copies the live flag the router has just been given.
    device = Add<StandInDevice>(router, std::make_unique<StandInDevice>(kDeviceId));
    if (makeAppRoot) {
        CXNode::SetAppRoot(root);
        m_bAppRoot = true;
    }
}

StandInTree::~StandInTree()
{
    // Clears the application root only while it is still this tree's, so a root that a test set
    // since then stays.
    if (m_bAppRoot && CXNode::GetAppRoot() == root)
        CXNode::SetAppRoot(nullptr);
    // The root destroys the tree under it; then what no parent took.
    m_pRoot.reset();
    // A vector leaves the order in which clear destroys its elements open; popping from the back
    // makes it newest first.
    while (!m_Owned.empty())
        m_Owned.pop_back();
}

// ---- The recorder -------------------------------------------------------------------------------

NodeEventRecorder::NodeEventRecorder()
{
    GetObserverNotification().Register(this);
}

NodeEventRecorder::~NodeEventRecorder()
{
    // A test may have unregistered the recorder already, so this is checked first.
    if (GetObserverNotification().IsRegistered(this))
        GetObserverNotification().Unregister(this);
}

bool NodeEventRecorder::Notify(uint32_t low, uint32_t high, void* payload)
{
    // Any payload is read as a vector of node pointers, so the recorder fits only notifications
    // that carry one; null gives an empty list. The vector is copied and stays readable after the
    // call, but the nodes are not owned and may be gone by then.
    Event event{low, high, {}};
    if (payload != nullptr)
        event.nodes = *static_cast<const std::vector<CXNode*>*>(payload);
    events.push_back(std::move(event));
    return false;
}

size_t NodeEventRecorder::Count(uint32_t low) const
{
    // Every bit asked for must be set: 3 counts events with 3 or 7 but not 1, and 0 counts all
    // events.
    return static_cast<size_t>(
        std::count_if(events.begin(), events.end(), [low](const Event& e) { return (e.low & low) == low; }));
}

} // namespace standin
