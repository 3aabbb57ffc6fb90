/*
 * Models a router as a node of the system tree and keeps its discovery record, which holds
 * address, masks, serial number and flags, in one field of the node's store. Record changes go
 * through the store, which publishes a copy and a few atomics that other threads read without the
 * node's lock. Messages, the property sheet, JSON and incoming discovery datagrams all end in that
 * record. A local edit raises kLocalRecordChanges, and from then on a received record no longer
 * replaces the stored one. Integrity counts down while a router stays silent, and reaching 0 marks
 * it missing and closes its socket. Where several locks are needed, the global lock comes before
 * the node's lock, and threads are ended before either is taken.
 */
#include "system/XDomain.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <memory>

#include <rapidjson/document.h>

#include "comms/Disco.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/GeoCoordinate.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeServices.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/SystemOptions.h"
#include "foundation/tables/VersionConstants.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/RouterProductInfo.h"
#include "settings/JSONObject.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/RootServices.h"
#include "system/ScheduleLocation.h"
#include "system/SysXRoot.h"

namespace {
constexpr const char* kModule = "XDomain.cpp";
constexpr size_t kRouterBlock = 1116;

constexpr unsigned kFieldVersion = 7;
constexpr unsigned kFieldPing = 9;

// The record's volatile bytes, which the CRC leaves out.
constexpr size_t kTimeOffset = 20;
// Half-open range: ComputeCRC clears bytes 204 up to and including 219, which is 16 bytes.
constexpr size_t kVolatileFirst = 204;
constexpr size_t kVolatileEnd = 220;
constexpr size_t kMemberOfGroupOffset = 228;

// DiscoFlags bits read here.
constexpr unsigned kFlagClockAuthoritative = 0;
// These are bit numbers for TestBit and SetBitFrom, not masks. Code that tests the plain flag word
// has to shift first, so bit 1 is tested as 1 << 1 = 2 and bit 6 as 1 << 6 = 64.
constexpr unsigned kFlagVirtualRouter = 1;
constexpr unsigned kFlagDaylightSaving = 2;
constexpr unsigned kFlagLeaving = 6;
// Bit 4 of the router's warning word: its subnet mask differs from the computer's.
constexpr unsigned kWarningSubnetMask = 4;

// Application option bits: a design is loading; router simulation is off.
constexpr uint32_t kOptionDesignLoading = 0x100;
constexpr uint32_t kOptionSimulationOff = 0x800;
// "More Preferences": a router gets a worker thread (bit 12, bit 11 also lets it simulate).
constexpr uint32_t kBuildThreadBits = 0x1800;
// One of the two bits of kBuildThreadBits. Either bit gives a router its worker thread in
// MyCreateThread, but CustomEvents simulates the children only when this one is set: 0x1000 alone
// gives a thread without simulation.
constexpr uint32_t kBuildSimulation = 0x800;
// "Preferences" bit 21: a connected router is pinged when its integrity reaches the probe count.
constexpr uint32_t kPrefProbeRouters = 0x200000;
constexpr uint16_t kProbeCommand = 128;
constexpr uint32_t kProbeDestinations = 2;
// The log feature of the message handling: queues, with its sub-feature bit.
constexpr uint32_t kHandleFeature = 0x40000E;
// The text of a virtual router's type name.
constexpr uint32_t kVirtualRouterText = 1172;
constexpr uint32_t kSubnetMaskText = 2883;
constexpr uint32_t kSubnetMaskNotification = 23;
constexpr int32_t kConnectedFirst = 6;
constexpr int32_t kConnectedLast = 10;

// Read by the CXDomain constructor, so a maker stored later has no effect on routers that already
// exist. The release store and the acquire load make whatever the maker depends on visible to the
// thread that constructs the router.
std::atomic<RouterSocketMaker> g_socketMaker{nullptr};

// The time reported by the router with the lowest id since the last read.
std::atomic<uint32_t> g_lowestRouterId{0xFFFFFFFF};
std::atomic<uint32_t> g_lastRouterTime{0};

// The factory's constructor for the router kinds. Without a router's product info it makes nothing
// and answers null, because the subnet counts and the router type are later read from that info.
// The caller gets a node made with new.
CXNode* MakeRouterNode(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    if (dynamic_cast<const CRouterProductInfo*>(info) == nullptr)
        return nullptr;
    return new CXDomain(CProductId(subFamily), id, info);
}

// This computer's name, cut to the record's field.
std::string ComputerName()
{
    // The buffer is one byte longer than the length handed to gethostname, starts zeroed and gets
    // a zero in its last byte afterwards. POSIX leaves open whether a name that was cut is
    // terminated, so the text must not rely on it.
    char name[CDiscoMsg::kRouterNameSize + 1] = {};
    if (gethostname(name, CDiscoMsg::kRouterNameSize) != 0)
        return std::string();
    name[CDiscoMsg::kRouterNameSize] = 0;
    return name;
}

// The routing, schedule and condition containers, in the order they are made.
struct LogicContainer {
    uint32_t kind;
    uint32_t id;
};
constexpr LogicContainer kLogicContainers[] = {{CXDomain::kRoutingsKind, CXDomain::kRoutingsId},
                                               {CXDomain::kSchedulerKind, CXDomain::kSchedulerId},
                                               {CXDomain::kConditionsKind, CXDomain::kConditionsId}};
} // namespace

void SetRouterSocketMaker(RouterSocketMaker maker)
{
    g_socketMaker.store(maker, std::memory_order_release);
}

// ---- Construction --------------------------------------------------------------------------

CXDomain::CXDomain(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    // Without a registered maker the router has no socket for its whole life. SendTo then answers
    // -1, and SetIntegrity and DestructorHelper test the pointer before they use it.
    if (RouterSocketMaker maker = g_socketMaker.load(std::memory_order_acquire))
        m_pTCPSocket = maker();
    // The store starts zeroed with the unique id all ones; the record takes a
    // new record's defaults, field 0 the kind's name.
    InitNodeData(std::make_unique<NodeDataWithBlock<kRouterBlock>>(this, &kXDomainLayout));
    // The length test guards the memcpy: the field must be exactly as long as a record. The
    // defaults are copied straight into the store instead of through SetField, so no write hook
    // runs and the record has to be published by hand here. Otherwise the atomics would not match
    // the store until the first change.
    if (NodeData* data = GetNodeData(); data != nullptr && data->GetFieldLength(kDiscoField) == CDiscoMsg::kSize) {
        const CDiscoMsg defaults;
        std::memcpy(data->GetFieldData(kDiscoField), defaults.Bytes(), CDiscoMsg::kSize);
        PublishRecord();
    } else {
        ReportAssert(kModule, __LINE__);
    }
    // A child list that is already there is kept and reported; replacing it would drop the
    // children it holds.
    if (GetChildList() != nullptr)
        ReportAssert(kModule, __LINE__);
    else
        SetChildList(std::make_unique<CSortedNodeVector>());
}

CXDomain::~CXDomain()
{
    DestructorHelper(true);
}

void CXDomain::StopChildThreads()
{
    // The child pointers are copied under the lock and the threads are ended after it is released.
    // A child's thread may be waiting for this router's lock, and waiting for that thread while
    // holding the lock would never finish.
    std::vector<CXNode*> children;
    {
        CCSLockGuard guard(GetLock(), "CXDomain::StopChildThreads");
        if (GetChildList() == nullptr)
            return;
        GetChildren(children);
    }
    for (CXNode* child : children)
        child->KillThreadAndEvents();
}

// Takes the router down in a fixed order: its own thread, the children's threads, the socket under
// the lock, then the children without it. From the destructor the base part is left out, as the
// base destructors run by themselves after this one; a direct call has to ask for it.
void CXDomain::DestructorHelper(bool fromDestructor)
{
    // Threads end first, with no lock held: a thread waiting for a lock held
    // here could never end.
    KillThreadAndEvents();
    StopChildThreads();
    {
        CCSLockGuard guard(GetLock(), "CXDomain::DestructorHelper");
        if (m_pTCPSocket) {
            if (m_pTCPSocket->IsOpen())
                m_pTCPSocket->Close();
            m_pTCPSocket.reset();
        }
    }
    // Children are destroyed without the router's lock: their destructors take
    // the global lock, which comes before any node lock.
    DeleteChildrenFast();
    if (!fromDestructor)
        CXQueue::DestructorHelper(false);
}

void RegisterRouterNodeClass(CNodeFactory& factory)
{
    // The three router kinds share one constructor function; the kind reaches the node through its
    // product id, not through a class of its own.
    for (const uint32_t kind : {CXDomain::kRouterKind, CXDomain::kTessaryDomainKind, CXDomain::kPantrelDomainKind})
        factory.RegisterConstructor(kind, &MakeRouterNode);
    // A node copied into a router brings the conditions it refers to.
    SetConditionCopier([](CXNode* node, CXNode* conditions, const std::vector<uint32_t>& numbers, uint32_t flag) {
        // A node that is not a router is passed over without a report, so the copier may be called
        // with other nodes as well.
        if (auto* router = dynamic_cast<CXDomain*>(node))
            router->AddConditions(conditions, numbers, flag != 0);
    });
}

CXDomain& GetLocalNode()
{
    // Built on the first call, and the kind is chosen then: a later change of the start-up mode
    // does not alter it. Id 0 and the missing product info set this node apart from the routers
    // that MakeRouterNode creates.
    static CXDomain local(CProductId(GetApplicationState().GetStartUpMode() == 0 ? CXDomain::kTessaryDomainKind
                                                                                  : CXDomain::kPantrelDomainKind),
                          0, nullptr);
    // The static's initializer installs both queries once, after the node is built. The lambdas
    // call GetLocalNode again when they are asked, which by then returns the finished node.
    static const bool installed = [] {
        SetLocalNodeAddressQuery([] { return GetLocalNode().GetIPv4().Stored(); });
        SetLocalNodeLiveQuery([] { return GetLocalNode().IsLive(); });
        return true;
    }();
    (void)installed;
    // Statics made before the local node (discovery among them) are destroyed
    // after it and may still log, which asks for the local address: the
    // queries go before the node does.
    static const struct QueriesWithdrawn {
        // Function statics are destroyed in the reverse order of their construction. This one is
        // made after the local node, so its destructor runs first and clears both queries while
        // the node still exists. Moving it above the node would undo that.
        ~QueriesWithdrawn()
        {
            SetLocalNodeAddressQuery(nullptr);
            SetLocalNodeLiveQuery(nullptr);
        }
    } withdrawn;
    (void)withdrawn;
    return local;
}

// ---- Node operations -----------------------------------------------------------------------

size_t CXDomain::GetMemorySize() const
{
    size_t size = CXParent::GetMemorySize() + sizeof(*this);
    // A router without its own logic containers is counted with the local node's.
    const CXDomain* local = GetLocalDomainOfRoot();
    // Without a root, or for the local node itself, there is nothing to add. For another router,
    // each of the three logic containers it lacks is counted with the size of the local node's
    // container of the same id.
    if (local == nullptr || local == this)
        return size;
    for (const LogicContainer& logic : kLogicContainers) {
        if (ContainerAt(logic.id) != nullptr)
            continue;
        if (const CXParent* container = local->ContainerAt(logic.id))
            size += container->GetMemorySize();
    }
    return size;
}

void CXDomain::Assign(const CXNode& other)
{
    // The router flags lie outside the copied node data, so they are taken over here when the
    // source is a router too. They are atomic and cannot be assigned as a whole, hence the load
    // and the store.
    if (const auto* router = dynamic_cast<const CXDomain*>(&other))
        m_RouterFlags.store(router->m_RouterFlags.load());
    CXQueue::Assign(other);
}

uint32_t CXDomain::GetAddress() const
{
    return GetIPv4().Get();
}

uint16_t CXDomain::GetRecordDataSize() const
{
    return GetDataSize();
}

// Bit 9 stands for the ping field, which SetPingResult fills. It is added to the stored mask, so
// the mask names that field whether or not it was set before.
uint16_t CXDomain::GetRecordFieldMask() const
{
    return static_cast<uint16_t>(GetFieldMask() | (1u << 9));
}

// On the live local node a write to the record from outside is swallowed: the caller gets the size
// the write would have had and the bytes stay as they are. The router's own writes must therefore
// call CXQueue::SetField directly, as WriteDiscoMsg and WriteFieldWord do.
void CXDomain::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                        uint16_t last)
{
    if (n == kDiscoField && IsLocalNode() && IsLive()) {
        result = SetFieldResult{};
        if (NodeData* data = GetNodeData())
            result.size = data->ClampToField(n, first, last);
        return;
    }
    CXQueue::SetField(result, n, source, notify, first, last);
}

namespace {
constexpr uint16_t kDiscoSetNetworkSettings = 0x18;
constexpr unsigned kPrefixTopUser = 17;
constexpr uint32_t kUserModeTop = 0x10000000;
} // namespace

bool CXDomain::DiscoveryMaySendSettings(const CDisco& disco, const CDiscoMsg& record) const
{
    if (!disco.CheckDomainsForIdenticalIPChangesAndTFTPDownload(this))
        return false;
    // Two routers must not end up on one address: a move onto an address that
    // another router announces is not sent. Routers that already share one (two
    // new routers on their factory address) still take their settings, so the
    // clash can be mended by moving one of them.
    const IPv4 previous = record.GetPreviousAddress();
    if (previous.Get() == 0 || previous == record.GetIPv4Address())
        return true;
    std::vector<CXNode*> holders;
    disco.GetDomainsByIP(record.GetIPv4Address(), holders);
    return std::all_of(holders.begin(), holders.end(), [this](const CXNode* node) { return node == this; });
}

// Works on a copy, so the command, the prefix bit and the filled-in previous address never reach
// the stored record. The record goes to the previous address, since the router has not yet taken
// the new one. When the check refuses, nothing is sent and the integrity stays as it was.
void CXDomain::SendSettingsThroughDiscovery()
{
    CDiscoMsg copy = CopyDiscoMsg();
    if (GetApplicationState().GetUserMode() >= kUserModeTop)
        copy.GetPrefixWord().SetBit(kPrefixTopUser);
    // The discovery node that holds the entry decides.
    const auto* parent = dynamic_cast<const CDisco*>(GetParent());
    if (!DiscoveryMaySendSettings(parent != nullptr ? *parent : GetDisco(), copy))
        return;
    copy.SetCommand(kDiscoSetNetworkSettings);
    // The router still answers on the address it had before the change.
    if (copy.GetPreviousAddress().Get() == 0)
        copy.SetPreviousAddress(copy.GetIPv4Address());
    const IPv4 to = copy.GetPreviousAddress();
    if (const auto send = GetDesignServices().sendDiscoRecord) {
        int error = 0;
        send(copy, to, error);
    } else {
        GetDisco().SendOnTo(copy.Bytes(), CDiscoMsg::kSize, to);
    }
    // The entry waits for the router's next record.
    SetIntegrity(0);
}

// Chooses the way by the kind of node: a discovery entry sends a discovery record and stops there.
// Otherwise the groups go before the router itself. The local node always asks for new versions
// and does not raise kLocalRecordChanges. Other routers do raise it, which keeps SetDiscoMsg from
// overwriting the edited record with the router's older one.
void CXDomain::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    // A discovery entry's settings go to the router as a discovery record.
    if (IsDiscoveryEntry()) {
        SendSettingsThroughDiscovery();
        return;
    }
    if (CXParent* groups = GetGroupsContainer())
        groups->UpdateHardware(updateTimeStamp, updateVersions);
    if (IsLocalNode()) {
        CXQueue::UpdateHardware(updateTimeStamp, true);
        return;
    }
    CXQueue::UpdateHardware(updateTimeStamp, updateVersions);
    m_RouterFlags |= kLocalRecordChanges;
}

bool CXDomain::IsVirtualRouter() const
{
    return (GetDiscoFlags() & (1u << kFlagVirtualRouter)) != 0;
}

// The Live flag alone is not enough: a discovery entry may carry it and still counts as not live
// here.
bool CXDomain::IsLive() const
{
    return HasFlag(Live) && !IsDiscoveryEntry();
}

uint32_t CXDomain::GetNodeStatus() const
{
    // The children's status is gathered first and cut to kChildStatusBits, so a child can add
    // those bits to the router's status but no others.
    uint32_t children = 0;
    GetChildrenStatus(children);
    return CXQueue::GetNodeStatus() | (children & kChildStatusBits);
}

// The base class writes the address words; this fills in the router's own word at index level - 1.
// The old id bits are cleared before the new ones go in, so no bits of the base class's id remain.
// An empty address or a level below 2 has no router word and is returned untouched.
uint16_t CXDomain::BuildAddress(SysXMsg* buffer, bool addChildLevel) const
{
    const uint16_t bytes = CXQueue::BuildAddress(buffer, addChildLevel);
    const uint16_t level = GetLevel();
    if (bytes == 0 || level < 2)
        return bytes;
    SysXMsg& word = buffer[level - 1];
    uint32_t id = 0;
    uint32_t mark = 0;
    if (IsDiscoveryEntry()) {
        // Such a router is known by its serial number alone.
        id = static_cast<uint32_t>(GetUniqueID()) & kRouterIdMask;
        mark = kDiscoveryEntryAddressBit;
    } else {
        id = GetRouterId();
        mark = kRouterAddressBit;
    }
    word = (word & ~kRouterIdMask) | id | mark;
    if (IsLocalNode())
        word |= kLocalNodeAddressBit;
    return bytes;
}

// A discovery entry is reported, as it has no place in this form of address, but the address is
// still built with the entry's serial number and mark. The context is not used.
uint16_t CXDomain::BuildAddressEx(SysXMsg* buffer, uint32_t* /*context*/, bool addChildLevel) const
{
    if (IsDiscoveryEntry())
        ReportAssert(kModule, __LINE__);
    return BuildAddress(buffer, addChildLevel);
}

CXParent* CXDomain::ContainerAt(uint32_t id) const
{
    // Answers null when the child is missing and also when it cannot hold children, so callers
    // need one test. The test for the child list covers calls made before the list exists.
    if (GetChildList() == nullptr)
        return nullptr;
    return dynamic_cast<CXParent*>(GetChild(id));
}

bool CXDomain::HoldsGroup(uint32_t group) const
{
    const CXParent* groups = GetGroupsContainer();
    return groups != nullptr && groups->GetChild(group) != nullptr;
}

const CRouterProductInfo* CXDomain::GetRouterProductInfo() const
{
    const auto* info = dynamic_cast<const CRouterProductInfo*>(GetProductInfo());
    if (info == nullptr)
        ReportAssert(kModule, __LINE__);
    return info;
}

// Makes a node, checks that it can hold children and adds it to the router. Ownership passes to
// the router only when AddSubNode accepts it; on the other paths the node is deleted here and the
// answer is null. The caller must not delete the node it gets back.
CXParent* CXDomain::PlaceNewChild(uint32_t kind, uint32_t id, bool live, uint32_t reason)
{
    CXNode* node = GetNodeFactory().CreateNode(CProductId(kind), id, live);
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // Subnets and logic containers hold children: a node that cannot is of the wrong class.
    auto* parent = dynamic_cast<CXParent*>(node);
    if (parent == nullptr) {
        ReportAssert(kModule, __LINE__);
        delete node;
        return nullptr;
    }
    if (!AddSubNode(parent, reason, false)) {
        delete parent;
        return nullptr;
    }
    return parent;
}

// Ids run on across the three kinds and do not restart. With 2 DALI, 1 RVox and 1 DMX subnets,
// DALI gets ids 0 and 1, RVox gets 2 and DMX gets 3. The id advances even when a subnet could not
// be placed, so the later ones keep their numbers. Changing the order of the table would change
// the ids.
void CXDomain::CreateDefaultSubnets()
{
    const CRouterProductInfo* info = GetRouterProductInfo();
    if (info == nullptr)
        return;
    struct Line {
        uint32_t kind;
        int32_t count;
        uint32_t reason;
    };
    const Line lines[] = {
        {kDaliSubnetKind, info->GetDaliSubnetCount(), 7},
        {kRVoxSubnetKind, info->GetRVoxSubnetCount(), 0},
        {kDMXSubnetKind, info->GetDmxSubnetCount(), 7},
    };
    uint32_t next = 0;
    for (const Line& line : lines) {
        for (int32_t i = 0; i < line.count; ++i) {
            PlaceNewChild(line.kind, next++, HasFlag(Discovered), line.reason);
        }
    }
}

// Makes the default subnets when the router has none yet. True means that this call added at least
// one: it is false when a subnet was there before, and also when the product has no subnets or
// none could be placed.
bool CXDomain::CreateProductLines()
{
    const auto holdsLine = [this] {
        std::vector<CXNode*> children;
        GetChildren(children);
        return std::any_of(children.begin(), children.end(), [](const CXNode* child) { return child->IsSubnet(); });
    };
    if (holdsLine())
        return false;
    CreateDefaultSubnets();
    return holdsLine();
}

void CXDomain::CreateChildren()
{
    CApplicationState& state = GetApplicationState();
    const int32_t mode = state.GetStartUpMode();
    // While a design is loading no default subnets are made, since the design's records bring
    // their own. Otherwise they are made in mode 1, and in mode 0 only for a router that is
    // neither discovered nor part of a design.
    if ((state.GetOptionBits() & kOptionDesignLoading) == 0 &&
        (mode == 1 || (mode == 0 && !HasFlag(Discovered) && !HasFlag(Design))))
        CreateDefaultSubnets();

    if (GetChild(kGroupsId) != nullptr) {
        // The existing container stays: it may already hold the design's groups.
        ReportAssert(kModule, __LINE__);
    } else if (CXParent* groups = PlaceNewChild(kGroupsKind, kGroupsId, IsLive(), 7)) {
        // The local node's groups are reached from other threads at once.
        if (auto* queue = dynamic_cast<CXQueue*>(groups); queue != nullptr && IsLocalNode())
            queue->CreateObjectMutext();
    }
    CreateLogicContainers();
}

// Can be called again at any time: a container that is already there is kept with its contents,
// and only the missing ones are made.
void CXDomain::CreateLogicContainers()
{
    for (const LogicContainer& logic : kLogicContainers) {
        if (GetChild(logic.id) != nullptr)
            continue;
        // Placing it sets its defaults, lets it create its children, gives it
        // the router's roots and tells the router's observers.
        CXParent* made = PlaceNewChild(logic.kind, logic.id, IsLive(), 7);
        // A design router's schedules take the location saved for its workgroup.
        if (logic.id == kSchedulerId && made != nullptr && !IsLive()) {
            if (IScheduleLocation* location = IScheduleLocation::Of(made))
                location->LoadLocation();
        }
    }
}

// Removes the routings, scheduler and conditions containers and leaves the subnets and groups
// alone. Afterwards ContainerAt answers null for them until CreateLogicContainers makes new ones.
void CXDomain::DeleteSpecialNodes()
{
    // Threads end before the locks are taken: a thread waiting for one could never end.
    if (IsLocalNode()) {
        for (const LogicContainer& logic : kLogicContainers) {
            if (CXParent* container = ContainerAt(logic.id))
                container->KillThreadAndEvents();
        }
    }
    CCSLockGuard system(&GetGlobalLock(), "CXDomain::DeleteSpecialNodes");
    CCSLockGuard node(GetLock(), "CXDomain::DeleteSpecialNodes");
    for (const LogicContainer& logic : kLogicContainers) {
        CXParent* container = ContainerAt(logic.id);
        if (container == nullptr)
            continue;
        container->DeleteChildrenFast();
        // Observers are told while the container is still attached, so they can look it up a last
        // time. The removal then only detaches it, and it is deleted here, but only if the
        // detached node is the very one that was found.
        NotifyObservers(ONT_RemoveNode, 0, container);
        if (RemoveSubNodeUsingNodeID(logic.id, false) == container)
            delete container;
    }
}

void CXDomain::DeleteChildrenFast()
{
    CXParent::DeleteChildrenFast();
}

namespace {

// The families of the subnets (DALI, serial dimming, DMX), as the group records count them.
constexpr uint32_t kLastSubnetFamilyOfRouter = 2;

} // namespace

void CXDomain::DeleteChildren(uint32_t reason)
{
    // The subnets go first: their keys hand their groups back to the router's
    // group records, which are still there then.
    if (HasChildList()) {
        // Works from a copy of the child list, because each deletion changes the list itself. The
        // base call afterwards removes what is left, the group records among it.
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children)
            if (child != nullptr && child->GetFamily() <= kLastSubnetFamilyOfRouter)
                DeleteChildUsingIndex(child->GetID(), reason);
    }
    CXParent::DeleteChildren(reason);
}

void CXDomain::GetGroups(std::vector<uint32_t>& list) const
{
    if (const CXParent* groups = GetGroupsContainer())
        groups->GetGroups(list);
}

std::string CXDomain::GetAddressText() const
{
    return "." + IPv4Text(GetIPv4());
}

bool CXDomain::IsSelectable() const
{
    if (IsLocalNode() || IsDiscoveryEntry())
        return false;
    return CXQueue::IsSelectable();
}

bool CXDomain::IsEditable() const
{
    return !IsLocalNode() && !IsDiscoveryEntry();
}

std::string CXDomain::GetTypeName() const
{
    // A virtual router is shown by the text for its type and the name in its record, as in "
    // text:<name>". The name comes from the published copy, so no lock of the node is needed;
    // without a name the text stands alone.
    if (!IsVirtualRouter())
        return CXQueue::GetTypeName();
    const std::string text = GetLang().GetText(kVirtualRouterText);
    const std::string name = CopyDiscoMsg().GetRouterName();
    if (name.empty())
        return text;
    std::string out;
    return FormatString(out, " %s:<%s>", text.c_str(), name.c_str());
}

// Must agree with GetCRCFieldMask. On the local node the discovery record is taken out of the
// length here, and the mask there is the local node's own one.
uint16_t CXDomain::GetCRCLength() const
{
    const uint16_t length = CXQueue::GetCRCLength();
    return IsLocalNode() ? static_cast<uint16_t>(length - GetFieldLength(kDiscoField)) : length;
}

uint16_t CXDomain::GetCRCFieldMask() const
{
    return static_cast<uint16_t>(GetFieldMask() & (IsLocalNode() ? kLocalCRCFieldMask : kCRCFieldMask));
}

// Bytes 20 to 23, 204 to 219 and 228 to 231 of the record change without a change of settings.
// They are zeroed in the store while the base class computes the CRC over it and put back
// afterwards. Without this, two records that differ only in their time would get different CRCs.
// Without a record of the right size, the base class's CRC is answered unchanged.
uint32_t CXDomain::ComputeCRC(bool force, uint32_t level)
{
    NodeData* data = GetNodeData();
    uint8_t* record = data != nullptr && data->GetFieldLength(kDiscoField) == CDiscoMsg::kSize
                          ? data->GetFieldData(kDiscoField)
                          : nullptr;
    if (record == nullptr)
        return CXQueue::ComputeCRC(force, level);
    uint8_t saved[CDiscoMsg::kSize];
    std::memcpy(saved, record, sizeof saved);
    std::memset(record + kTimeOffset, 0, 4);
    std::memset(record + kVolatileFirst, 0, kVolatileEnd - kVolatileFirst);
    std::memset(record + kMemberOfGroupOffset, 0, 4);
    const uint32_t crc = CXQueue::ComputeCRC(force, level);
    // The cleared bytes come back, MemberOfGroup included; the rest of the
    // record is not written again, so readers of it see no write.
    std::memcpy(record + kTimeOffset, saved + kTimeOffset, 4);
    std::memcpy(record + kVolatileFirst, saved + kVolatileFirst, kVolatileEnd - kVolatileFirst);
    std::memcpy(record + kMemberOfGroupOffset, saved + kMemberOfGroupOffset, 4);
    return crc;
}

// A virtual router other than the local node stands for a computer, not for a device of the
// design, so it is reported and not written. A missing writer ends the same way, with nothing
// saved.
void CXDomain::Save(IRecordWriter* fileManager)
{
    if (fileManager == nullptr || (IsVirtualRouter() && !IsLocalNode())) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXQueue::Save(fileManager);
}

// Only the local node goes on to start threads, and it does so through CXParent, passing over
// CXQueue. Other routers just get an event time-out of 0.
void CXDomain::StartThreads(int32_t priority)
{
    SetEventTimeOut(0);
    if (IsLocalNode())
        CXParent::StartThreads(priority);
}

// The local node gets no worker thread here. Another router gets one when either bit of
// kBuildThreadBits is set; otherwise it gets only its object mutex, which the threads calling into
// it need for locking.
void CXDomain::MyCreateThread(int32_t priority)
{
    if (IsLocalNode())
        return;
    if (GetSystemOptions().GetMorePreferences() & kBuildThreadBits) {
        (void)priority; // below normal: ordinary threads cannot be raised or lowered here
        CXQueue::MyCreateThread(-1);
        return;
    }
    // The router is a passive image of the real one: it works on its callers' threads.
    CreateObjectMutext();
}

void CXDomain::CalculateTimeout()
{
    // A live router waits without limit for its next event. The countdown may be -1, which the
    // cast to an unsigned type would turn into 0xFFFFFFFF, so it is raised to 0 first.
    SetEventTimeOut(kNoTimeout);
    if (!IsLive())
        SetEventTimeOut(static_cast<uint32_t>(std::max(m_SimulationCountdown, 0)));
}

void CXDomain::CustomEvents(uint32_t event)
{
    CApplicationState& state = GetApplicationState();
    if (!IsLive()) {
        const int64_t left = int64_t{m_SimulationCountdown} - int64_t{platform::TickCount32()};
        m_SimulationCountdown = static_cast<int>(std::max<int64_t>(left, INT_MIN));
        if (m_SimulationCountdown <= 0) {
            // While a design loads or simulation is off, the children are not simulated and the
            // countdown is set to -1. With simulation allowed they run under the router's lock and
            // the full period starts again, so the next run is one period away.
            if (state.GetOptionBits() & (kOptionDesignLoading | kOptionSimulationOff)) {
                m_SimulationCountdown = -1;
            } else if (GetSystemOptions().GetMorePreferences() & kBuildSimulation) {
                CCSLockGuard guard(GetLock(), "CXDomain::CustomEvents");
                std::vector<CXNode*> children;
                GetChildren(children);
                for (CXNode* child : children)
                    child->Simulate(1, 0);
                m_SimulationCountdown = kSimulationPeriod;
            } else {
                m_SimulationCountdown = -1;
            }
        }
    }
    if (event == EventWakeup) {
        if (state.GetOptionBits() & kOptionSimulationOff)
            ReportAssert(kModule, __LINE__);
        m_SimulationCountdown = kSimulationPeriod;
        MyResetEvent(EventWakeup);
    }
    // Timed entries are served on every event, whatever woke the router and whether it is live or
    // not. The wait time is worked out after that.
    ServiceTimedList(GetCurrentTime(), true);
    CalculateTimeout();
    if (event == EventWakeup)
        MyResetEvent(EventWakeup);
}

// Builds the list of referenced groups anew from the children. It has to be cleared first, since
// the children add to it. The logic then counts as unchanged, and the caller gets a copy that
// later refreshes do not touch.
std::vector<uint32_t> CXDomain::RefreshGroups()
{
    m_ReferencedGroups.clear();
    std::vector<CXNode*> children;
    GetChildren(children);
    for (const CXNode* child : children)
        child->CollectReferencedGroups(m_ReferencedGroups);
    m_LogicChanged = 0;
    return m_ReferencedGroups;
}

// ---- The discovery record --------------------------------------------------------------------

const CDiscoMsg& CXDomain::GetDiscoMsg() const
{
    // The answer is a view into the node's store, not a copy: later writes show through it, and it
    // is valid only as long as the store is. Other threads should use CopyDiscoMsg. Without a
    // record of the right size a static record of defaults is answered, so callers never see null.
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kDiscoField) != CDiscoMsg::kSize) {
        ReportAssert(kModule, __LINE__);
        static const CDiscoMsg none;
        return none;
    }
    return CDiscoMsg::View(data->GetFieldData(kDiscoField));
}

CDiscoMsg CXDomain::CopyDiscoMsg() const
{
    // Returns the copy made by PublishRecord under its own small mutex. The node's lock is not
    // needed, so a thread can read the whole record even while another one holds the router for
    // long.
    std::lock_guard<std::mutex> guard(m_PublishedRecordLock);
    return m_PublishedRecord;
}

// Replaces the whole record in the store. markChanged decides whether the field is also marked as
// changed; the calls that set it to false still get the new bytes stored.
void CXDomain::WriteDiscoMsg(const CDiscoMsg& record, bool markChanged)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kDiscoField) != CDiscoMsg::kSize) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The router's own writes pass the local node's refusal; the store notes
    // the changed bytes so that the CRC is computed again.
    const uint16_t first = data->GetFieldOffset(kDiscoField);
    SetFieldResult result;
    CXQueue::SetField(result, kDiscoField, record.Bytes(), false, first,
                      static_cast<uint16_t>(first + CDiscoMsg::kSize - 1));
    if (markChanged)
        MarkDiscoMsgChanged();
}

void CXDomain::MarkDiscoMsgChanged()
{
    if (const NodeData* data = GetNodeData()) {
        const uint16_t first = data->GetFieldOffset(kDiscoField);
        SetFieldsChanged(static_cast<uint16_t>(1u << kDiscoField), first,
                         static_cast<uint16_t>(first + CDiscoMsg::kSize - 1));
    }
}

// Publishes the record again when the written range touches it by at least one byte. A write that
// ends one byte before the record or begins one byte after it passes by, so changes to other
// fields cost no copy.
void CXDomain::FieldBytesWritten(uint16_t first, uint16_t last)
{
    CXQueue::FieldBytesWritten(first, last);
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kDiscoField) != CDiscoMsg::kSize)
        return;
    const uint16_t start = data->GetFieldOffset(kDiscoField);
    if (first <= start + CDiscoMsg::kSize - 1 && last >= start)
        PublishRecord();
}

// Copies the record from the store to the places other threads read: the whole record under a
// mutex, and five values as atomics. The address is stored last with release order, so a thread
// that sees the new address through an acquire load also sees the other four values at least that
// new. Keep the address last.
void CXDomain::PublishRecord()
{
    // No assertion report here: a log line would ask for the address again.
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kDiscoField) != CDiscoMsg::kSize)
        return;
    const CDiscoMsg& record = CDiscoMsg::View(data->GetFieldData(kDiscoField));
    {
        // Byte for byte, as the record stands (the assignment would keep an old name for an unterminated one).
        std::lock_guard<std::mutex> guard(m_PublishedRecordLock);
        std::memcpy(m_PublishedRecord.Bytes(), record.Bytes(), CDiscoMsg::kSize);
    }
    m_PublishedClusterMask.store(record.GetClusterMask().Stored(), std::memory_order_relaxed);
    m_PublishedDiscoFlags.store(record.GetDiscoFlags().Get(), std::memory_order_relaxed);
    m_PublishedSerial.store(record.GetSerialNumber(), std::memory_order_relaxed);
    m_PublishedRouterId.store(record.GetRouterId(), std::memory_order_relaxed);
    m_PublishedAddress.store(record.GetIPv4Address().Stored(), std::memory_order_release);
}

void CXDomain::SetIPv4(IPv4 address)
{
    ChangeDiscoMsg([address](CDiscoMsg& record) { return record.SetIPv4Address(address); }, false);
}

void CXDomain::KeepRecordAddress()
{
    // The file's records address this router and its children by the id its
    // record came under; an address naming another router id would save the
    // router apart from its children. The record's id holds; the address keeps
    // its first octet.
    if (IsLocalNode() || IsDiscoveryEntry() || GetRouterId() == (GetID() & kRouterIdMask))
        return;
    const IPv4 stored = GetIPv4();
    const IPv4 kept((stored.Get() & ~kRouterIdMask) | (GetID() & kRouterIdMask));
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "Router record 0x%06x names address %s of router 0x%06x: the address is taken as %s",
             static_cast<unsigned>(GetID() & kRouterIdMask), IPv4Text(stored).c_str(),
             static_cast<unsigned>(GetRouterId()), IPv4Text(kept).c_str());
    SetIPv4(kept);
}

IPv4 CXDomain::GetClusterMask() const
{
    return IPv4::FromStored(m_PublishedClusterMask.load(std::memory_order_acquire));
}

void CXDomain::SetClusterMask(IPv4 mask)
{
    ChangeDiscoMsg([mask](CDiscoMsg& record) { return record.SetClusterMask(mask); }, false);
}

IPv4 CXDomain::GetNetworkAddress() const
{
    return IPv4(NetU32(GetIPv4().Get() & GetClusterMask().Get()));
}

uint32_t CXDomain::GetDiscoFlags() const
{
    return m_PublishedDiscoFlags.load(std::memory_order_acquire);
}

void CXDomain::SetDiscoFlags(uint32_t flags)
{
    ChangeDiscoMsg([flags](CDiscoMsg& record) { return record.GetDiscoFlags().Set(flags); }, false);
}

uint32_t CXDomain::GetSerialNumber() const
{
    return m_PublishedSerial.load(std::memory_order_acquire);
}

void CXDomain::SetSerialNumber(uint32_t serial)
{
    ChangeDiscoMsg([serial](CDiscoMsg& record) { return record.SetSerialNumber(serial); }, false);
}

// Answers the serial number in place of an id that is 0 or unset. This changes nothing in the
// record; EnsureRouterMemberId is the call that writes the serial number into it.
uint32_t CXDomain::GetRouterMemberId() const
{
    const uint32_t id = m_PublishedRouterId.load(std::memory_order_acquire);
    return id == 0 || id == kUnsetSerial ? GetSerialNumber() : id;
}

void CXDomain::SetRouterMemberId(uint32_t id)
{
    ChangeDiscoMsg([id](CDiscoMsg& record) { return record.SetRouterId(id); }, false);
}

void CXDomain::EnsureRouterMemberId()
{
    const uint32_t id = GetDiscoMsg().GetRouterId();
    if (id == 0 || id == kUnsetSerial)
        SetRouterMemberId(GetSerialNumber());
}

bool CXDomain::SetDaylightSaving(bool on)
{
    ChangeDiscoMsg([on](CDiscoMsg& record) { return record.GetDiscoFlags().SetBitFrom(kFlagDaylightSaving, on); },
                   false);
    return true;
}

// Answers true only when the bit really changed, so a caller can tell whether there is something
// to save or send. With mark set, the router also counts as locally edited and received records no
// longer replace its own.
bool CXDomain::SetRecordOption(unsigned bit, bool value, bool mark)
{
    if (GetDiscoMsg().GetDiscoFlags().TestBit(bit) == value)
        return false;
    ChangeDiscoMsg([bit, value](CDiscoMsg& record) { return record.GetDiscoFlags().SetBitFrom(bit, value); }, mark);
    if (mark)
        m_RouterFlags |= kLocalRecordChanges;
    return true;
}

// Gives a new record its starting values. The serial number is unset in both places that hold it,
// the node's unique id and the record. The subnet mask follows from the address's class, and a
// cluster mask of 0 or all ones, which cannot split a network, becomes 255.255.255.0. Only the
// local node is marked virtual and named after the computer.
void CXDomain::InitLocalDiscoRecord()
{
    const bool local = IsLocalNode();
    SetUniqueID(kUnsetSerial, 0, false);
    const std::string computer = local ? ComputerName() : std::string();
    ChangeDiscoMsg(
        [local, &computer](CDiscoMsg& record) {
            record.GetDiscoFlags().SetBitFrom(kFlagVirtualRouter, local);
            record.SetSerialNumber(kUnsetSerial);
            if (local && !computer.empty())
                record.SetRouterName(computer); // left as it is when too long
            record.SetSubnetMask(record.GetIPv4Address().GetDefaultSubnetMask());
            const uint32_t cluster = record.GetClusterMask().Get();
            if (cluster == 0 || cluster == 0xFFFFFFFF)
                record.SetClusterMask(IPv4(NetU32::FromOctets(255, 255, 255, 0)));
            return true;
        },
        false);
}

void CXDomain::CopyGtinToDiscoRecord()
{
    const uint64_t gtin = GetGTIN();
    ChangeDiscoMsg([gtin](CDiscoMsg& record) { return record.SetGTIN(gtin); }, false);
    if (!WriteFieldWord(kFieldVersion, kApplicationVersion)) // already in network order
        ReportAssert(kModule, __LINE__);
}

// Writes one 4-byte word at the start of field n, exactly as passed, so the caller has to bring it
// into the stored byte order. False when there is no store or the field is shorter than 4 bytes; a
// longer field keeps its remaining bytes.
bool CXDomain::WriteFieldWord(unsigned n, uint32_t storedWord)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(n) < 4)
        return false;
    const uint16_t at = data->GetFieldOffset(n);
    SetFieldResult result;
    CXQueue::SetField(result, n, &storedWord, false, at, static_cast<uint16_t>(at + 3));
    return true;
}

// Takes in a record received from the network. The length the record claims is not relied on: if
// it claims 400 bytes and 300 arrived, 300 are copied. The bytes after the copied part keep their
// earlier values in the stored record.
void CXDomain::SetDiscoMsg(const uint8_t* bytes, size_t receivedLength)
{
    if (bytes == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The datagram is read only as far as it was received: what lies beyond
    // reads as zero.
    CDiscoMsg received;
    std::memset(received.Bytes(), 0, CDiscoMsg::kSize);
    const size_t available = std::min(receivedLength, CDiscoMsg::kSize);
    std::memcpy(received.Bytes(), bytes, available);
    const size_t copied = std::min<size_t>(received.GetLength(), available);
    if (copied < received.GetLength())
        DIAG_LOG(DF_DISCO, DL_WARNING, 0,
                 "CXDomain::SetDiscoMsg - record of %s claims %u bytes, %u received; %u taken",
                 IPv4Text(GetIPv4()).c_str(), static_cast<unsigned>(received.GetLength()),
                 static_cast<unsigned>(receivedLength), static_cast<unsigned>(copied));

    CCSLockGuard guard(GetLock(), "CXDomain::SetDiscoMsg");
    // With unsent local edits the received settings are left out, or the user's changes would be
    // lost before the router has them. The clock, the kDiscoTakenIn flag and the observers are
    // still served from the received record.
    if ((m_RouterFlags & kLocalRecordChanges) == 0) {
        const uint32_t serial = received.GetSerialNumber();
        ChangeDiscoMsg(
            [&received, copied, serial](CDiscoMsg& record) {
                std::memcpy(record.Bytes(), received.Bytes(), copied);
                record.SetOlderSerialNumber(serial);
                return true;
            },
            false);
        SetSoftwareVersion(received.GetAppVersion().Get());
        SetUniqueID(serial, 0, false);
    }
    ComputeClockOffset(received);
    m_RouterFlags |= kDiscoTakenIn;
    NotifyObservers(ONT_UpdateNodeTransient, 0);
}

CXDomain* CXDomain::GetLocalDomainOfRoot() const
{
    CSysXRoot* root = GetRoot();
    return root != nullptr ? root->GetLocalDomain() : nullptr;
}

// Takes the computer-to-router clock offset from one router only. Others, records without a time
// and routers that are not live are passed over. Observers are told only when the offset really
// changed, since this runs for received records again and again.
void CXDomain::ComputeClockOffset(const CDiscoMsg& received)
{
    if (!IsLive() || !received.GetDiscoFlags().TestBit(kFlagClockAuthoritative) || received.GetTime() == 0)
        return;
    CSysXRoot* root = GetRoot();
    const CXDomain* local = GetLocalDomainOfRoot();
    if (root == nullptr || local == nullptr)
        return;
    const std::vector<CXDomain*> routers = root->GetRouters();
    if (routers.empty())
        return;
    // Only the primary master of the system's own cluster sets the clock.
    const uint32_t systemCluster = routers.front()->GetNetworkAddress().Get();
    if ((GetIPv4().Get() & local->GetClusterMask().Get()) != systemCluster || !GetDisco().IsPrimaryMaster(GetIPv4()))
        return;
    const int32_t offset = SetRouterTimeZone(received.GetTime(), received.GetTimeZoneOffset(),
                                             received.GetDiscoFlags().TestBit(kFlagDaylightSaving));
    if (offset != m_RouterClockOffset) {
        m_RouterClockOffset = offset;
        NotifyObservers(ONT_UpdateNode, 0);
    }
}

// Keeps the router's warning bit in step with the comparison for each record, so it also goes out
// again once the masks agree. The log line and the user's message come once per router, guarded by
// kSubnetMaskWarned, which is not taken back here.
void CXDomain::WarnIncompatibleSubnetMask(const CDiscoMsg& computer)
{
    // The warning bit is written once with its outcome: this runs for every
    // record a router sends.
    const IPv4 mask = GetDiscoMsg().GetSubnetMask();
    const bool incompatible = !(mask == computer.GetSubnetMask());
    ChangeDiscoMsg(
        [incompatible](CDiscoMsg& record) {
            return record.GetWarnings().SetBitFrom(kWarningSubnetMask, incompatible);
        },
        false);
    if (!incompatible)
        return;
    if ((m_RouterFlags & kSubnetMaskWarned) == 0) {
        const std::string address = IPv4Text(GetIPv4());
        const std::string routerMask = IPv4Text(mask);
        const std::string computerMask = IPv4Text(computer.GetSubnetMask());
        DIAG_LOG(DF_DISCO, DL_WARNING, 0,
                 "A router, @ %s, has an incompatible Subnet Mask: %s, with this clients Subnet Mask: %s. Contact your "
                 "system administrator.",
                 address.c_str(), routerMask.c_str(), computerMask.c_str());
        const std::string text =
            FillTextFormats(GetLang().GetText(kSubnetMaskText), {address, routerMask, computerMask});
        GetUserNotifications().Notify(kSubnetMaskNotification, text.c_str());
        m_RouterFlags |= kSubnetMaskWarned;
    }
}

// ---- Integrity -----------------------------------------------------------------------------------

uint32_t CXDomain::GetDiscoveryTolerance()
{
    // Read from the user's profile on each call, so a change takes effect at once. Whatever stands
    // there, the result lies between kMinTolerance and kMaxTolerance.
    const uint32_t value = GetUserProfile().GetUInt("Discovery Tolerance", kDefaultTolerance);
    return std::clamp(value, kMinTolerance, kMaxTolerance);
}

// The count at which a silent router is probed: 10 steps below the tolerance, but 2 when that
// would not be positive. Tolerance 30 gives 20, tolerance 10 gives 0 and so 2.
int CXDomain::ProbeIntegrity(uint32_t tolerance)
{
    const int probe = static_cast<int>(tolerance) - 10;
    return probe > 0 ? probe : 2;
}

// Sets the count and acts on its special values. 0 marks the router missing and closes the socket.
// Only the full tolerance clears the mark again, so a count in between leaves the status as it is.
// The probe goes out when the count is exactly the probe value: with tolerance 30, at 20 and not
// at 19 or 21.
void CXDomain::SetIntegrity(int n)
{
    const uint32_t tolerance = GetDiscoveryTolerance();
    if (n == 0) {
        SetNodeStatus(kStatusMissing, 1);
        if (m_pTCPSocket)
            m_pTCPSocket->Close();
    }
    if (n == static_cast<int>(tolerance))
        ClearNodeStatus(kStatusMissing, 1);
    if (n != m_Integrity)
        NotifyObservers(ONT_UpdateNodeTransient, 0);
    if ((GetSystemOptions().GetPreferences() & kPrefProbeRouters) && n == ProbeIntegrity(tolerance) &&
        m_pTCPSocket) {
        const int state = m_pTCPSocket->GetConnectionState();
        if (state >= kConnectedFirst && state <= kConnectedLast)
            SendToMe(kProbeCommand, 1, kNoDataWord, kProbeDestinations);
    }
    m_Integrity = n;
}

// Called for a silent router; true means that it counts as gone. From 3 the answers are false at
// 2, false at 1 and true at 0. A router that announced its leaving drops from 3 straight to 0. A
// higher count still runs down to 3 first.
bool CXDomain::ReduceIntegrity()
{
    const int integrity = m_Integrity.load();
    if (integrity == 0)
        return true;
    if (integrity == 1 || (integrity == 3 && (GetDiscoFlags() & (1u << kFlagLeaving)) != 0)) {
        SetIntegrity(0);
        return true;
    }
    SetIntegrity(integrity - 1);
    return false;
}

// ---- Clock and ping --------------------------------------------------------------------------------

void CXDomain::SetRouterTime(uint32_t time)
{
    // The time comes in stored byte order and is converted only for this test. Values up to 30 are
    // too small to be a real time and leave the last good one in place.
    if (NetU32::FromStored(time).Get() <= 30)
        return;
    m_RouterTime = time;
    // The router with the lowest id speaks for the system. If router 5 reports first and router 3
    // after it, 3's time is kept, and a later report from 7 is ignored. The test includes equality
    // so that the same router can bring its time up to date.
    if (GetID() <= g_lowestRouterId.load(std::memory_order_relaxed)) {
        g_lowestRouterId.store(GetID(), std::memory_order_relaxed);
        g_lastRouterTime.store(time, std::memory_order_relaxed);
    }
}

// Reading also starts a new round: the lowest id goes back to all ones, so the next router to
// report is accepted whatever its id. The time itself stays, and a second read without a report
// between gives the same value.
uint32_t CXDomain::GetLastRouterTime()
{
    g_lowestRouterId.store(0xFFFFFFFF, std::memory_order_relaxed);
    return g_lastRouterTime.load(std::memory_order_relaxed);
}

void CXDomain::SetPingResult(const PingResult& result)
{
    CCSLockGuard guard(GetLock(), "CXDomain::SetPingResult");
    // The result is kept whatever its state, but the ping field is written only after a success.
    // After a failed ping the field still shows the last good time.
    m_PingResult = result;
    if (result.state == kPingSucceeded)
        WriteFieldWord(kFieldPing, result.time);
}

void CXDomain::SetLogicChanged(int state)
{
    // A nonzero state also marks changes as pending. Setting 0 does not take that mark back;
    // RefreshGroups sets the state to 0 as well.
    m_LogicChanged = state;
    if (state != 0)
        SetChangesPending(true);
}

// ---- Messages -----------------------------------------------------------------------------------------

bool CXDomain::IsBrowseMessage(const CXMsg& msg) const
{
    // A router without a thread handles its messages on the caller's thread, and the answer is
    // true before the command is looked at.
    if (HasNoThread())
        return true;
    switch (msg.OperationCommandOrNone()) {
    case SysXUIBrowseGet:
    case SysXUIBrowseGetRecursive:
    case SysXRecursiveTransientRequest:
    case SysXRecursiveFieldsRequest:
    case SysXBrowseGetVarLenField:
        // Requests are answered by the routers, never by their images here.
        ReportAssert(kModule, __LINE__);
        return false;
    default:
        return true;
    }
}

// Messages that HandleDomainMessage leaves open go on to CXParent, whose handling passes them down
// the tree.
void CXDomain::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!HandleDomainMessage(msg, replyBuffer))
        CXParent::MessageIn(msg, replyBuffer);
}

// Writes a fault entry to the history log when an emergency test starts and this router is
// missing, since a missing router cannot run the test. The entry carries the router's own address,
// not that of the message, which may be meant for more than one router.
void CXDomain::LogRouterFaultForEmergencyTest(const CXMsg& /*msg*/)
{
    CSysXRoot* root = GetRoot();
    IRootLog* log = root != nullptr ? root->GetHistoryLog() : nullptr;
    if (log == nullptr || !IsMissing())
        return;
    SysXMsgBuffer buffer{};
    BuildAddressEx(buffer.data(), nullptr, false);
    CXMsg fault;
    if (!fault.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    fault.AddOperation(SysXMakeOperation(SysXEmergencyRouterFault, 0));
    log->LogMessage(fault, 0, 0);
}

// Hands the message to the groups container under the container's own lock. HandleDomainMessage
// already holds the router's lock at this point, so the order is router first, then groups.
// logMissing chooses between an error in the log and an assertion when there is no container.
void CXDomain::HandleGroupConfiguration(CXMsg& msg, bool logMissing)
{
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        if (logMissing)
            DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "HandleDomainMessage - %s - CXGroups == NULL", GetName().c_str());
        else
            ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard guard(groups->GetLock(), "CXDomain::HandleDomainMessage");
    groups->MessageIn(msg, nullptr);
}

// True means that the message is finished here; false lets MessageFromQ hand it to the base class.
// Some commands do their part and still answer false, so that the children get the message as
// well.
bool CXDomain::HandleDomainMessage(CXMsg& msg, uint8_t* replyBuffer)
{
    TraceSysXMsgToLog(msg, kHandleFeature, "CXDomain::HandleDomainMessage()");
    CCSLockGuard guard(GetLock(), "CXDomain::HandleDomainMessage");
    switch (msg.OperationCommandOrNone()) {
    case SysXAction: {
        // Actions run on real routers; here only in the stand-alone and
        // editions' modes, or on the local node.
        if (GetApplicationState().GetStartUpMode() == 0 && !IsLocalNode())
            return true;
        if (CXParent* routings = GetRoutingsContainer())
            routings->MessageIn(msg, nullptr);
        else
            ReportAssert(kModule, __LINE__);
        const uint8_t* payload = msg.GetPayload();
        // The condition values are read at bytes 20 to 23, so a payload shorter than 24 bytes is
        // reported and not read. The routings container has already had the message by then.
        if (payload == nullptr || msg.GetPayloadSize() < 24) {
            ReportAssert(kModule, __LINE__);
            return true;
        }
        // The first of the two values at bytes 20 and 22: the action depends on a condition.
        if (payload[20] != 0 || payload[21] != 0) {
            if (CXParent* conditions = GetConditionsContainer())
                conditions->MessageIn(msg, nullptr);
            else
                ReportAssert(kModule, __LINE__);
        }
        return true;
    }
    case SysXUIBrowseSet:
    case SysXUIBrowseFile:
    case SysXBrowseSetReply:
        // Only settings addressed to the router itself are handled here; those for a node below it
        // go on by the normal way. After a record from a file the address is brought in line with
        // the record's id, before the observers are told.
        if (!msg.IsAtNodeDepth(this))
            return false;
        CXParent::MessageIn(msg, replyBuffer);
        if (msg.OperationCommandOrNone() == SysXUIBrowseFile)
            KeepRecordAddress();
        NotifyObservers(ONT_UpdateNode, 0);
        EnsureRouterMemberId();
        return true;
    case SysXIdentifyLEDs:
        // Addressed to the router itself, the message ends here without effect; addressed deeper,
        // it goes on to the child.
        return msg.IsAtNodeDepth(this);
    case SysXStartEmergencyFT:
    case SysXStartEmergencyDT:
        LogRouterFaultForEmergencyTest(msg);
        return false;
    case SysXUIBrowseSetLocalGroup:
    case SysXUIBrowseSetLocalGroupMembers:
        HandleGroupConfiguration(msg, true);
        return true;
    case SysXUIBrowseSetGlobalGroup:
    case SysXUIBrowseSetGlobalGroupMembers:
        HandleGroupConfiguration(msg, false);
        return true;
    default:
        return false;
    }
}

// May answer null, after a report, when no socket maker was set before this router was built.
// Callers have to test the result. The router keeps ownership.
IRouterSocket* CXDomain::GetTCPSocket() const
{
    if (!m_pTCPSocket)
        ReportAssert(kModule, __LINE__);
    return m_pTCPSocket.get();
}

// Answers -1 without sending when the router is missing, has no socket or the message has no
// words; otherwise it gives the socket's answer. The lock keeps DestructorHelper from releasing
// the socket in the middle of a send. Sending to the local node is reported.
int CXDomain::SendTo(const CXMsg& msg)
{
    CCSLockGuard guard(GetLock(), "CXDomain::SendTo");
    if (IsLocalNode())
        ReportAssert(kModule, __LINE__);
    if (IsMissing() || !m_pTCPSocket || msg.GetWords() == nullptr)
        return -1;
    return m_pTCPSocket->SendAll(msg.GetWords(), msg.GetLength());
}

// ---- Properties and JSON form ----------------------------------------------------------------------

namespace {
constexpr uint32_t kPropMixed = 0x4;
constexpr uint32_t kEntryReadOnly = 0x200;
constexpr uint32_t kEntryTopOnly = 0x10000000;
constexpr uint32_t kLevelBits = 0x1F000000;
constexpr uint32_t kLevelsAboveLowest = 0x1E000000;
constexpr uint32_t kLevelTop = 0x10000000;
constexpr uint32_t kLevel2 = 0x2000000;
constexpr uint32_t kLevel3 = 0x4000000;
constexpr uint16_t kDiscoFieldMask = 1u << CXDomain::kDiscoField;
// Routers up to this AppVersion take no debugging settings.
constexpr uint32_t kDebugSettingsAfter = 0x03050000;
constexpr size_t kWorkgroupNameOffset = 320;
constexpr const char* kTrimmed = " \f\n\r\t\v";

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(kTrimmed);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kTrimmed) - first + 1);
}

// The workgroup name is cleared first and holds the name only when it fits;
// the WorkgroupID is always the name's CRC.
void StoreWorkgroupName(CDiscoMsg& record, const std::string& name)
{
    std::memset(record.Bytes() + kWorkgroupNameOffset, 0, CDiscoMsg::kWorkgroupNameSize);
    if (name.size() < CDiscoMsg::kWorkgroupNameSize)
        record.SetWorkgroupName(name);
    record.SetWorkgroupID(Crc32(name.data(), name.size()));
}

uint8_t FirstOctetOf(IPv4 address)
{
    return static_cast<uint8_t>(address.Get() >> 24);
}

// The member of the nested object when the writer's layout holds it, else of
// the router's own object; null when neither has it.
const rapidjson::Value* FindRouterMember(const rapidjson::Value& object, const char* nested, const char* name)
{
    if (const rapidjson::Value* inner = JSONObject::FindMemberValue(object, nested); inner != nullptr && inner->IsObject())
        if (const rapidjson::Value* value = JSONObject::FindMemberValue(*inner, name))
            return value;
    return JSONObject::FindMemberValue(object, name);
}

// A dotted text member as a stored address word; false when absent or no text.
bool FindAddressMember(const rapidjson::Value& object, const char* name, uint32_t& stored)
{
    const rapidjson::Value* value = FindRouterMember(object, "ipSettings", name);
    if (value == nullptr)
        return false;
    if (!value->IsString() || value->GetStringLength() == 0) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CXDomain::Deserialize - \"%s\" is no address text; ignored", name);
        return false;
    }
    stored = IPv4::Parse(std::string_view(value->GetString(), value->GetStringLength())).Stored();
    return true;
}

// The unique id's decimal text; a negative number is sign-extended.
bool ParseUniqueId(const std::string& text, uint64_t& id)
{
    // The whole text has to be a number. "-1" fails as unsigned, is read as signed and gives
    // 0xFFFFFFFFFFFFFFFF. "12a", an empty text and numbers beyond 64 bits are refused, and id
    // keeps its value.
    const char* end = text.data() + text.size();
    uint64_t unsignedValue = 0;
    if (auto [ptr, ec] = std::from_chars(text.data(), end, unsignedValue); ec == std::errc() && ptr == end) {
        id = unsignedValue;
        return true;
    }
    int64_t signedValue = 0;
    if (auto [ptr, ec] = std::from_chars(text.data(), end, signedValue); ec == std::errc() && ptr == end) {
        id = static_cast<uint64_t>(signedValue);
        return true;
    }
    return false;
}
} // namespace

bool CXDomain::IsContiguousMask(uint32_t hostMask)
{
    // Inverted, a contiguous mask is a run of low bits: adding 1 leaves no bit in common.
    const uint32_t inverted = ~hostMask;
    return (inverted & (inverted + 1)) == 0;
}

bool CXDomain::IsValidClusterPort(uint32_t port)
{
    return (port >= 49152 && port <= 59999) || port == 60005 || (port >= 60011 && port <= 65535);
}

// False when the holder is this router itself, so setting the present address again is no clash.
// Without a root there are no other routers to ask, and the answer is false as well. The prefix
// goes only into the log.
bool CXDomain::IsAddressTakenByAnother(IPv4 address, const char* logPrefix) const
{
    CSysXRoot* root = GetRoot();
    if (root == nullptr)
        return false;
    const CXDomain* holder = root->GetDomain(address);
    if (holder == nullptr || holder == this)
        return false;
    DIAG_LOG(DF_INFO, DL_ERROR, 0,
             "%sThe IP address %s is already in use.  Try a different address or specify a known free address.",
             logPrefix, IPv4Text(address).c_str());
    return true;
}

// A discovery entry is sent as a whole record, so the flag that protects it from received records
// is enough. A router of the system marks the field as changed instead.
void CXDomain::MarkDiscoRecordChanged()
{
    if (IsDiscoveryEntry())
        m_RouterFlags |= kLocalRecordChanges;
    else
        MarkFieldsChanged(kDiscoFieldMask);
}

void CXDomain::BuildProperties(CPropertyList& list)
{
    CXQueue::BuildProperties(list);
    auto heading = [&](uint32_t id, std::initializer_list<uint32_t> entries, uint32_t flags = 0) {
        // When the heading itself could not be added, its entries are left out too; they would
        // otherwise land in whatever group is open.
        CPropertyItem* group = AddPropertyByKey(list, id, flags);
        if (group == nullptr)
            return;
        list.BeginGroup(group);
        for (const uint32_t entry : entries)
            AddPropertyByKey(list, entry, flags);
        list.EndGroup();
    };
    heading(1, {6});
    heading(46, {47, 48, 49, 50, 51, 52, 53, 54, 55});
    heading(56, {57, 58, 59, 60, 62, 63, 64, 65, 66, 67, 68, 69});
    if (!IsDiscoveryEntry())
        heading(40, {41, 42});
    // Built by hand because its entries differ: latitude and longitude (35 and 36) are left out in
    // start-up mode 1, while 37 and 38 are always read-only.
    if (CPropertyItem* location = AddPropertyByKey(list, 70, 0)) {
        list.BeginGroup(location);
        if (GetApplicationState().GetStartUpMode() != 1) {
            AddPropertyByKey(list, 35, 0);
            AddPropertyByKey(list, 36, 0);
        }
        AddPropertyByKey(list, 37, kEntryReadOnly);
        AddPropertyByKey(list, 38, kEntryReadOnly);
        list.EndGroup();
    }
    if (!IsLocalNode())
        heading(72, {73, 74}, kEntryTopOnly);
    heading(114, {122, 123});
}

// Adds the display state of the router's entries after the base class's. The user level decides
// what is shown; what can be edited also depends on the node. A discovery entry can be edited
// below level 3 where a router of the system is locked. Read-only states set here need to match
// the ones GetProperty answers.
void CXDomain::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CXQueue::NotifyProperty(id, value, apply, states);
    const uint32_t mode = GetApplicationState().GetUserMode();
    const bool top = mode >= kLevelTop;
    const bool level3 = mode >= kLevel3;
    const bool level2 = mode >= kLevel2;
    const bool entry = IsDiscoveryEntry();
    const bool local = IsLocalNode();
    const bool live = IsLive();
    const bool lockedBelow3 = !level3 && !entry;
    auto add = [&states](uint32_t property, bool shown, bool readOnly) {
        states.push_back({property, shown, readOnly, false, 0});
    };
    add(47, true, live || !top);
    add(48, level2, lockedBelow3);
    add(49, true, lockedBelow3 || local);
    add(54, top && !entry, false);
    add(55, top && !entry, false);
    for (const uint32_t property : {57u, 58u, 59u})
        add(property, level2, (live && !entry) || local);
    add(60, level2, lockedBelow3 || local);
    add(62, true, lockedBelow3);
    for (const uint32_t property : {65u, 66u, 67u, 68u, 69u})
        add(property, level2, lockedBelow3);
    add(40, !entry, false);
    add(41, true, false);
    add(42, true, false);
    add(72, top, false);
    add(73, true, !entry);
    add(74, true, !entry);
    add(114, level3, false);
}

// Works in two steps. The first switch sends back the base class's answer for ids that do not
// apply to this node, mode, user level or firmware, and lets the rest through with break. The
// second switch then answers those from the record. A new id has to be added to both.
uint32_t CXDomain::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    const uint32_t base = CXQueue::GetProperty(id, value, descriptor, first);
    const uint32_t mode = GetApplicationState().GetUserMode();
    const bool top = mode >= kLevelTop;
    const bool below3 = mode < kLevel3;
    const bool entry = IsDiscoveryEntry();
    const bool local = IsLocalNode();
    const bool live = IsLive();
    const bool standAlone = GetApplicationState().GetStartUpMode() == 1;
    const CDiscoMsg& record = GetDiscoMsg();
    const bool oldFirmware = record.GetAppVersion().Get() <= kDebugSettingsAfter;

    // The ids the base operation answers here.
    switch (id) {
    case 1: return base;
    case 6: if (!entry) return base; break;
    case 35: case 36: if (standAlone) return base; break;
    case 40: case 41: case 42: if (entry) return base; break;
    case 62: if (local) return 0; break;
    case 72: if (local) return base; break;
    case 73: case 74: if (local || oldFirmware) return base; break;
    case 114: case 122: case 123: if (entry || local || below3) return base; break;
    case 34: case 37: case 38: case 46: case 47: case 48: case 49: case 50: case 51: case 52: case 53: case 54:
    case 55: case 56: case 57: case 58: case 59: case 60: case 63: case 64: case 65: case 66: case 67: case 68:
    case 69: case 70:
        break;
    default:
        return base;
    }
    // A call without a buffer only asks whether the property exists, and is answered before the
    // width is checked.
    if (value == nullptr)
        return kPropSupported;
    const uint32_t width = MatchedPropertyWidth(id, descriptor);
    if (width == 0) {
        ReportAssert("XDomain_w", __LINE__);
        return kPropSizeMismatch;
    }

    auto withLevels = [](uint32_t result, uint32_t levels) { return (result & ~kLevelBits) | levels; };
    auto readOnlyIf = [](uint32_t result, bool readOnly) { return readOnly ? result | kPropReadOnly : result; };
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) { return CompareAndCopyFlag(value, on, width, first); };
    auto text = [&](const std::string& source) {
        // The text goes through a zeroed buffer of the property's width and at most width - 1
        // characters are copied, so the result always ends with a zero. With a width of 4,
        // "Router" becomes "Rou". The width cannot be 0 here, since that was refused above.
        std::vector<char> bounded(width, 0);
        std::memcpy(bounded.data(), source.data(), std::min<size_t>(source.size(), width - 1));
        return CompareAndCopy(value, bounded.data(), width, first);
    };
    auto heading = [&]() { return AccumulateWord(value, 1, first); };
    const bool lockedBelow3 = below3 && !entry;
    const BSPFlags& bsp = record.GetBSPFlags();
    const uint32_t address = record.GetIPv4Address().Get();
    const uint32_t clusterMask = record.GetClusterMask().Get();

    switch (id) {
    // The node base offers no heading 70: answered here, or the location entries would lose their heading.
    case 34: case 40: case 46: case 56: case 70: case 114:
        return heading();
    case 72:
        return withLevels(heading(), kLevelTop);
    case 6: {
        const std::string name = record.GetRouterName();
        return text(name != GetName() ? name : GetName()) | kPropReadOnly;
    }
    case 35: case 36: {
        if (entry)
            return number(static_cast<uint32_t>(id == 35 ? record.GetLatitude() : record.GetLongitude()));
        const IScheduleLocation* location = FindScheduleLocation();
        if (location == nullptr) {
            ReportAssert("XDomain_w", __LINE__);
            return base;
        }
        return number(static_cast<uint32_t>(id == 35 ? location->GetLatitude() : location->GetLongitude()));
    }
    case 37:
        return text(FormatGmtOffset(-record.GetTimeZoneOffset())) | kPropReadOnly;
    case 38:
        return flag(record.GetDiscoFlags().TestBit(kFlagDaylightSaving)) | kPropReadOnly;
    case 41:
        return flag(GetCommonSetting3());
    case 42:
        return flag(GetCommonSetting12());
    case 47:
        return readOnlyIf(number(static_cast<uint32_t>(GetUniqueID())), live || !top);
    case 48:
        return withLevels(readOnlyIf(number(record.GetRouterId()), entry || below3), kLevelsAboveLowest);
    case 49:
        return withLevels(readOnlyIf(text(record.GetWorkgroupName()), lockedBelow3 || local), kLevelsAboveLowest);
    case 50:
        return withLevels(number(record.GetWorkgroupID()) | kPropReadOnly, kLevelTop);
    case 51:
        return number(record.GetHardwareRevision()) | kPropReadOnly;
    case 52:
        return text(GetFRAMSizeText()) | kPropReadOnly;
    case 53:
        return number(record.GetLPCVersion().Get()) | kPropReadOnly;
    case 54:
        return flag(GetRouterOption11());
    case 55:
        return flag(GetRouterOption13());
    case 57: {
        if (!(record.GetPreviousAddress() == record.GetIPv4Address())) {
            const IPv4 current = record.GetIPv4Address();
            ChangeDiscoMsg([current](CDiscoMsg& r) { return r.SetPreviousAddress(current); }, false);
        }
        const uint32_t result = number(address);
        // The address is also read-only when the result carries the mixed bit, next to live
        // routers and the local node: the combined value does not stand for one address then.
        return withLevels(readOnlyIf(result, live || (result & kPropMixed) != 0 || local), kLevelsAboveLowest);
    }
    case 58:
        return withLevels(readOnlyIf(number(record.GetSubnetMask().Get()), live || local), kLevelsAboveLowest);
    case 59:
        return withLevels(readOnlyIf(number(record.GetGateway().Get()), live || local), kLevelsAboveLowest);
    case 60:
        return withLevels(readOnlyIf(number(clusterMask), lockedBelow3 || local), kLevelsAboveLowest);
    case 62:
        return readOnlyIf(number(record.GetClusterUDPPort()), lockedBelow3);
    case 63:
        return number(address & clusterMask) | kPropReadOnly;
    case 64: {
        const uint32_t classMask = IPv4::GetDefaultMaskForClass(record.GetIPv4Address().GetClass()).Get();
        return number(address & ~clusterMask & ~classMask) | kPropReadOnly;
    }
    case 65:
        // The record's bit means that the message is switched off, while the property shows
        // whether it is on, so the bit is inverted here and again when it is set. The multicast
        // entry 67 works the same way; the debugging bit is not inverted.
        return withLevels(readOnlyIf(flag(!bsp.TestBit(BSPFlags::kBroadcastDiscoveryMessage)), lockedBelow3),
                          kLevelsAboveLowest);
    case 66:
        return withLevels(readOnlyIf(number(record.GetBroadcastAddress().Get()), lockedBelow3), kLevelsAboveLowest);
    case 67:
        return withLevels(readOnlyIf(flag(!bsp.TestBit(BSPFlags::kMulticastDiscoveryMessage)), lockedBelow3),
                          kLevelsAboveLowest);
    case 68:
        return withLevels(readOnlyIf(number(record.GetMulticastAddress().Get()), lockedBelow3), kLevelsAboveLowest);
    case 69:
        return withLevels(readOnlyIf(number(record.GetMasterLifetime()), lockedBelow3), kLevelsAboveLowest);
    case 73:
        return withLevels(readOnlyIf(flag(bsp.TestBit(BSPFlags::kRouterDebuggingEnabled)), !entry), kLevelTop);
    case 74:
        return withLevels(readOnlyIf(number(record.GetRouterDebuggingAddress().Get()), !entry), kLevelTop);
    case 122: case 123:
        return number(0);
    default:
        return base;
    }
}

IScheduleLocation* CXDomain::FindScheduleLocation() const
{
    // A router of a design has no schedules of its own: the design's are the local domain's.
    if (IScheduleLocation* own = IScheduleLocation::Of(GetSchedulerContainer()))
        return own;
    const CXDomain* local = GetLocalDomainOfRoot();
    return local != nullptr && local != this ? IScheduleLocation::Of(local->GetSchedulerContainer()) : nullptr;
}

// The base class sees each property first, and its answer r is returned for ids not handled here.
// Values are checked before the record is touched, so a refused mask, port or multicast address
// leaves the record as it was.
uint32_t CXDomain::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    CCSLockGuard guard(GetLock(), "CXDomain::SetProperty");
    const uint32_t r = CXQueue::SetProperty(id, value, descriptor);
    switch (id) {
    case 35: case 36: case 41: case 42: case 47: case 48: case 49: case 54: case 55: case 57: case 58: case 59:
    case 60: case 62: case 63: case 64: case 65: case 66: case 67: case 68: case 69: case 73: case 74: case 122:
    case 123:
        break;
    default:
        return r;
    }
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    const uint32_t width = MatchedPropertyWidth(id, descriptor);
    if (value == nullptr || width == 0) {
        ReportAssert("XDomain_w", __LINE__);
        return kPropSizeMismatch;
    }
    const bool entry = IsDiscoveryEntry();
    // A property narrower than 4 bytes gives 0 here, as reading a whole word would run past the
    // caller's value. Flags are read with their own width below.
    const uint32_t word = width >= 4 ? PropertyWordAt(value) : 0;
    const bool on = PropertyFlagAt(value, width);
    auto mark = [this, entry]() {
        if (!entry)
            MarkFieldsChanged(kDiscoFieldMask);
    };
    // Two ways to finish: flagged always counts the router as locally edited and answers that the
    // property is supported. keep does so only when the base class answered 1, and passes that
    // answer on. Either way the raised flag stops SetDiscoMsg from undoing the edit.
    auto flagged = [this]() {
        m_RouterFlags |= kLocalRecordChanges;
        return kPropSupported;
    };
    auto keep = [this, r]() {
        if (r == 1)
            m_RouterFlags |= kLocalRecordChanges;
        return r;
    };
    auto change = [this](auto&& edit) {
        ChangeDiscoMsg([&edit](CDiscoMsg& record) {
            edit(record);
            return true;
        }, false);
    };

    switch (id) {
    case 35: case 36: {
        IScheduleLocation* location = entry ? nullptr : FindScheduleLocation();
        if (location == nullptr) {
            if (!entry)
                ReportAssert("XDomain_w", __LINE__);
            return keep();
        }
        const int32_t coordinate = static_cast<int32_t>(word);
        // The location takes both coordinates in one call, so the one that was not edited is read
        // back and passed again. Leaving it out would move the place along the other axis.
        const int32_t latitude = id == 35 ? coordinate : location->GetLatitude();
        const int32_t longitude = id == 36 ? coordinate : location->GetLongitude();
        location->SetLocationAndTime(MyTimeNow(false, true), longitude, latitude, true);
        return flagged();
    }
    case 41:
        SetCommonSetting3(on, !entry);
        return keep();
    case 42:
        SetCommonSetting12(on, !entry);
        return keep();
    case 47:
        SetUniqueID(word, 0, true);
        return flagged();
    case 48:
        change([word](CDiscoMsg& record) { record.SetRouterId(word); });
        mark();
        return flagged();
    case 49: {
        const char* chars = static_cast<const char*>(value);
        // The value need not end with a zero within its width, so the length is bounded by
        // strnlen. Spaces around the name are removed before it is stored, since the workgroup id
        // is computed from the name and would differ with them.
        const std::string name = Trim(std::string(chars, strnlen(chars, width)));
        change([&name](CDiscoMsg& record) { StoreWorkgroupName(record, name); });
        mark();
        return flagged();
    }
    case 54:
        SetRouterOption11(on);
        return flagged();
    case 55:
        SetRouterOption13(on);
        return flagged();
    case 57:
        return SetAddressProperty(IPv4(word), r);
    case 58:
        if (!IsContiguousMask(word))
            return kPropRefused;
        change([word](CDiscoMsg& record) { record.SetSubnetMask(IPv4(word)); });
        return flagged();
    case 59:
        change([word](CDiscoMsg& record) { record.SetGateway(IPv4(word)); });
        return flagged();
    case 60:
        if (!IsContiguousMask(word) || word == 0xFFFFFFFF || word < GetDiscoMsg().GetSubnetMask().Get())
            return kPropRefused;
        change([word](CDiscoMsg& record) { record.SetClusterMask(IPv4(word)); });
        return flagged();
    case 62:
        if (!IsValidClusterPort(word)) {
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                     "Invalid Cluster Comms Port:%u, choose a port between 49152 - 60000, 60005 or a port between "
                     "60011 - 65535",
                     static_cast<unsigned>(word));
            return kPropRefused;
        }
        change([word](CDiscoMsg& record) { record.SetClusterUDPPort(static_cast<uint16_t>(word)); });
        mark();
        return flagged();
    case 63: case 64:
        // Both entries are computed from the address and the masks, so there is nothing to store;
        // a call that tries to set one is reported.
        ReportAssert("XDomain_w", __LINE__);
        return keep();
    case 65:
        change([on](CDiscoMsg& record) { record.GetBSPFlags().SetBitFrom(BSPFlags::kBroadcastDiscoveryMessage, !on); });
        mark();
        return flagged();
    case 66:
        change([word](CDiscoMsg& record) { record.SetBroadcastAddress(IPv4(word)); });
        mark();
        return flagged();
    case 67:
        // Multicast discovery cannot go off while broadcast discovery is off.
        if (!on && GetDiscoMsg().GetBSPFlags().TestBit(BSPFlags::kBroadcastDiscoveryMessage))
            return kPropRefused;
        change([on](CDiscoMsg& record) { record.GetBSPFlags().SetBitFrom(BSPFlags::kMulticastDiscoveryMessage, !on); });
        mark();
        return flagged();
    case 68:
        if (!IPv4(word).IsAdminScopedMulticast())
            return kPropRefused;
        change([word](CDiscoMsg& record) { record.SetMulticastAddress(IPv4(word)); });
        mark();
        return flagged();
    case 69:
        change([word](CDiscoMsg& record) { record.SetMasterLifetime(word); });
        mark();
        return flagged();
    case 73:
        change([on](CDiscoMsg& record) { record.GetBSPFlags().SetBitFrom(BSPFlags::kRouterDebuggingEnabled, on); });
        return flagged();
    case 74:
        change([word](CDiscoMsg& record) { record.SetRouterDebuggingAddress(IPv4(word)); });
        return flagged();
    case 122: case 123:
        if (GetApplicationState().GetUserMode() >= kLevel3) {
            if (id == 122)
                SetTemporaryAbsoluteMinLevel(word);
            else
                SetTemporaryAbsoluteMaxLevel(word);
        }
        return keep();
    default:
        return r;
    }
}

// Addresses whose first octet is 0 or 255 are ignored, with the answer that the property is
// supported. An address held by another router is logged and the router stays where it is, with
// the base class's answer r.
uint32_t CXDomain::SetAddressProperty(IPv4 address, uint32_t r)
{
    const uint8_t octet = FirstOctetOf(address);
    if (octet == 0 || octet == 255)
        return kPropSupported;
    const IPv4 old = GetIPv4();
    ChangeDiscoMsg([old](CDiscoMsg& record) { return record.SetPreviousAddress(old); }, false);
    // A live router is checked too: moving onto a taken RouterId would cost it its place in the design.
    if (IsAddressTakenByAnother(address, "")) {
        if (r == 1)
            m_RouterFlags |= kLocalRecordChanges;
        return r;
    }
    MoveToAddress(address, old);
    m_RouterFlags |= kLocalRecordChanges;
    return kPropSupported;
}

// A router that the root holds under its id must be moved by the root, because the id follows from
// the address and the root finds its children by id. Changing only the record would leave it under
// the old id. Discovery entries, and nodes the root does not hold, just get the new address in the
// record.
void CXDomain::MoveToAddress(IPv4 address, IPv4 old)
{
    if (address == old)
        return;
    CSysXRoot* root = GetRoot();
    if (IsDiscoveryEntry() || root == nullptr || root->GetChild(GetID()) != this)
        SetIPv4(address);
    else
        root->ChangeRouterIPv4(this, address, old);
}

// The JSON setters share three answers: the value was already there, was refused, or was stored.
// The equality test comes first, so reading back a saved router marks nothing as changed, even if
// its present value would not pass the checks.
int CXDomain::SetAddress(uint32_t stored)
{
    const IPv4 address = IPv4::FromStored(stored);
    const IPv4 old = GetIPv4();
    if (address == old)
        return kJsonSame;
    const uint8_t octet = FirstOctetOf(address);
    if (octet == 0 || octet == 255)
        return kJsonRefused;
    ChangeDiscoMsg([old](CDiscoMsg& record) { return record.SetPreviousAddress(old); }, false);
    if (IsAddressTakenByAnother(address, "SetAddress - "))
        return kJsonRefused;
    MoveToAddress(address, old);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetSubnetMask(uint32_t stored)
{
    const IPv4 mask = IPv4::FromStored(stored);
    if (mask == GetDiscoMsg().GetSubnetMask())
        return kJsonSame;
    if (!IsContiguousMask(mask.Get()))
        return kJsonRefused;
    ChangeDiscoMsg([mask](CDiscoMsg& record) { return record.SetSubnetMask(mask); }, false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetGateway(uint32_t stored)
{
    const IPv4 gateway = IPv4::FromStored(stored);
    if (gateway == GetDiscoMsg().GetGateway())
        return kJsonSame;
    ChangeDiscoMsg([gateway](CDiscoMsg& record) { return record.SetGateway(gateway); }, false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

// Applies the same limits as property 60. Unlike the other setters it has no test for an equal
// value, so a valid mask is stored and marked each time.
int CXDomain::SetClusterMask(uint32_t stored)
{
    const IPv4 mask = IPv4::FromStored(stored);
    const uint32_t host = mask.Get();
    if (!IsContiguousMask(host) || host == 0xFFFFFFFF || host < GetDiscoMsg().GetSubnetMask().Get())
        return kJsonRefused;
    ChangeDiscoMsg([mask](CDiscoMsg& record) { return record.SetClusterMask(mask); }, false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetBroadcastDiscovery(bool enabled)
{
    // The bit is set when discovery is off, so the stored state already matches when the bit
    // equals !enabled. With the bit set and enabled false, both sides are true and nothing is
    // written.
    if (GetDiscoMsg().GetBSPFlags().TestBit(BSPFlags::kBroadcastDiscoveryMessage) == !enabled)
        return kJsonSame;
    ChangeDiscoMsg(
        [enabled](CDiscoMsg& record) {
            return record.GetBSPFlags().SetBitFrom(BSPFlags::kBroadcastDiscoveryMessage, !enabled);
        },
        false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetMulticastDiscovery(bool enabled)
{
    if (GetDiscoMsg().GetBSPFlags().TestBit(BSPFlags::kMulticastDiscoveryMessage) == !enabled)
        return kJsonSame;
    ChangeDiscoMsg(
        [enabled](CDiscoMsg& record) {
            return record.GetBSPFlags().SetBitFrom(BSPFlags::kMulticastDiscoveryMessage, !enabled);
        },
        false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetBroadcastAddress(uint32_t stored)
{
    const IPv4 address = IPv4::FromStored(stored);
    if (address == GetDiscoMsg().GetBroadcastAddress())
        return kJsonSame;
    if (address.Get() != 0xFFFFFFFF && (address.Get() | GetDiscoMsg().GetSubnetMask().Get()) != 0xFFFFFFFF)
        return kJsonRefused;
    ChangeDiscoMsg([address](CDiscoMsg& record) { return record.SetBroadcastAddress(address); }, false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetMulticastAddress(uint32_t stored)
{
    const IPv4 address = IPv4::FromStored(stored);
    if (address == GetDiscoMsg().GetMulticastAddress())
        return kJsonSame;
    if (!address.IsAdminScopedMulticast())
        return kJsonRefused;
    ChangeDiscoMsg([address](CDiscoMsg& record) { return record.SetMulticastAddress(address); }, false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetClusterPort(uint16_t port)
{
    if (port == GetDiscoMsg().GetClusterUDPPort())
        return kJsonSame;
    if (!IsValidClusterPort(port)) {
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                 "Invalid Cluster Comms Port:%u, choose a port between 49152 - 60000, 60005 or a port between 60011 - "
                 "65535",
                 static_cast<unsigned>(port));
        return kJsonRefused;
    }
    ChangeDiscoMsg([port](CDiscoMsg& record) { return record.SetClusterUDPPort(port); }, false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetRouterDebugging(bool enabled)
{
    if (GetDiscoMsg().GetBSPFlags().TestBit(BSPFlags::kRouterDebuggingEnabled) == enabled)
        return kJsonSame;
    ChangeDiscoMsg(
        [enabled](CDiscoMsg& record) {
            return record.GetBSPFlags().SetBitFrom(BSPFlags::kRouterDebuggingEnabled, enabled);
        },
        false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

int CXDomain::SetRouterDebuggingAddress(uint32_t stored)
{
    const IPv4 address = IPv4::FromStored(stored);
    if (address == GetDiscoMsg().GetRouterDebuggingAddress())
        return kJsonSame;
    ChangeDiscoMsg([address](CDiscoMsg& record) { return record.SetRouterDebuggingAddress(address); }, false);
    MarkDiscoRecordChanged();
    return kJsonStored;
}

// Adds the router's values in nested objects after the base class's members. The names are those
// that Deserialize looks for, so a change here needs one there. When the base class leaves no
// object, nothing is added.
void CXDomain::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                         const std::vector<uint32_t>& keys)
{
    CXQueue::Serialize(object, allocator, keys);
    if (!object.IsObject())
        return;
    const CDiscoMsg& record = GetDiscoMsg();
    const BSPFlags& bsp = record.GetBSPFlags();

    rapidjson::Value router(rapidjson::kObjectType);
    JSONObject::AddUInt(router, "hardwareRevision", record.GetHardwareRevision(), allocator);
    JSONObject::AddStringCopy(router, "FRAMSize", GetFRAMSizeText(), allocator);
    JSONObject::AddUInt(router, "LPCVersion", record.GetLPCVersion().Get(), allocator);
    // Written as text because the unique id has 64 bits, more than many JSON readers keep exactly
    // in a number. ParseUniqueId reads it back.
    JSONObject::AddStringCopy(router, "serialNumber", GetUniqueIDText(), allocator);
    JSONObject::AddUInt(router, "routerId", record.GetRouterId(), allocator);
    JSONObject::AddStringCopy(router, "workgroupName", record.GetWorkgroupName(), allocator);
    JSONObject::AddUInt(router, "workgroupID", record.GetWorkgroupID(), allocator);
    JSONObject::AddMember(object, "router", router, allocator);

    rapidjson::Value ip(rapidjson::kObjectType);
    JSONObject::AddStringCopy(ip, "address", IPv4Text(record.GetIPv4Address()), allocator);
    JSONObject::AddStringCopy(ip, "subnetMask", IPv4Text(record.GetSubnetMask()), allocator);
    JSONObject::AddStringCopy(ip, "ipV4Gateway", IPv4Text(record.GetGateway()), allocator);
    JSONObject::AddStringCopy(ip, "clusterMask", IPv4Text(record.GetClusterMask()), allocator);
    if (!IsLocalNode())
        JSONObject::AddStringCopy(ip, "clusterId", IPv4Text(GetNetworkAddress()), allocator);
    JSONObject::AddUInt(ip, "clusterUDPPort", record.GetClusterUDPPort(), allocator);
    // The enabled sense, as the properties show it and the reader takes it.
    JSONObject::AddBool(ip, "BroadcastDiscoveryMessage", !bsp.TestBit(BSPFlags::kBroadcastDiscoveryMessage),
                        allocator);
    JSONObject::AddStringCopy(ip, "BroadcastAddress", IPv4Text(record.GetBroadcastAddress()), allocator);
    JSONObject::AddBool(ip, "MulticastDiscoveryMessage", !bsp.TestBit(BSPFlags::kMulticastDiscoveryMessage),
                        allocator);
    JSONObject::AddStringCopy(ip, "MulticastAddress", IPv4Text(record.GetMulticastAddress()), allocator);
    JSONObject::AddMember(object, "ipSettings", ip, allocator);

    if (!IsLocalNode() && record.GetAppVersion().Get() > kDebugSettingsAfter) {
        rapidjson::Value debug(rapidjson::kObjectType);
        JSONObject::AddBool(debug, "RouterDebuggingEnabled", bsp.TestBit(BSPFlags::kRouterDebuggingEnabled),
                            allocator);
        JSONObject::AddStringCopy(debug, "RouterDebuggingAddress", IPv4Text(record.GetRouterDebuggingAddress()),
                                  allocator);
        JSONObject::AddMember(object, "debugSettings", debug, allocator);
    }
}

// Each member is optional, and one that is missing or refused does not stop the others. The
// setters' answers are not looked at, so a refused value leaves the present one in place and the
// caller is not told.
void CXDomain::Deserialize(const rapidjson::Value& object, bool update)
{
    CXQueue::Deserialize(object, update);
    if (!object.IsObject())
        return;
    auto member = [&object](const char* nested, const char* name) { return FindRouterMember(object, nested, name); };

    if (const rapidjson::Value* serial = member("router", "serialNumber"); serial != nullptr) {
        uint64_t id = 0;
        if (serial->IsString() && ParseUniqueId(std::string(serial->GetString(), serial->GetStringLength()), id))
            SetUniqueID(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), update);
        else
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "CXDomain::Deserialize - \"serialNumber\" of %s is no number; ignored",
                     GetName().c_str());
    }
    if (const rapidjson::Value* id = member("router", "routerId"); id != nullptr && id->IsUint()) {
        const uint32_t routerId = id->GetUint();
        ChangeDiscoMsg([routerId](CDiscoMsg& record) { return record.SetRouterId(routerId); }, false);
    }
    if (const rapidjson::Value* name = member("router", "workgroupName"); name != nullptr && name->IsString()) {
        const std::string trimmed = Trim(std::string(name->GetString(), name->GetStringLength()));
        ChangeDiscoMsg(
            [&trimmed](CDiscoMsg& record) {
                StoreWorkgroupName(record, trimmed);
                return true;
            },
            false);
    }
    uint32_t stored = 0;
    if (FindAddressMember(object, "address", stored))
        SetAddress(stored);
    // The order matters: the cluster mask and the broadcast address are checked against the subnet
    // mask in the record. Read before it, they would be measured against the old mask, and a good
    // value could be refused.
    if (FindAddressMember(object, "subnetMask", stored))
        SetSubnetMask(stored);
    if (FindAddressMember(object, "ipV4Gateway", stored))
        SetGateway(stored);
    if (FindAddressMember(object, "clusterMask", stored))
        SetClusterMask(stored);
    if (const rapidjson::Value* on = member("ipSettings", "BroadcastDiscoveryMessage"))
        SetBroadcastDiscovery(on->IsTrue());
    if (const rapidjson::Value* on = member("ipSettings", "MulticastDiscoveryMessage"))
        SetMulticastDiscovery(on->IsTrue());
    if (FindAddressMember(object, "BroadcastAddress", stored))
        SetBroadcastAddress(stored);
    if (FindAddressMember(object, "MulticastAddress", stored))
        SetMulticastAddress(stored);
    if (const rapidjson::Value* port = member("ipSettings", "clusterUDPPort"); port != nullptr) {
        // A number beyond 16 bits is no port: it is refused as one.
        if (port->IsUint() && port->GetUint() <= 0xFFFF)
            SetClusterPort(static_cast<uint16_t>(port->GetUint()));
        else
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                     "Invalid Cluster Comms Port:%u, choose a port between 49152 - 60000, 60005 or a port between "
                     "60011 - 65535",
                     port->IsUint() ? static_cast<unsigned>(port->GetUint()) : 0u);
    }
    // Looked up in the nested object only; unlike the address settings, these have no second place
    // directly in the router's object.
    if (const rapidjson::Value* debug = JSONObject::FindMemberValue(object, "debugSettings");
        debug != nullptr && debug->IsObject()) {
        if (const rapidjson::Value* on = JSONObject::FindMemberValue(*debug, "RouterDebuggingEnabled"))
            SetRouterDebugging(on->IsTrue());
        if (const rapidjson::Value* address = JSONObject::FindMemberValue(*debug, "RouterDebuggingAddress");
            address != nullptr && address->IsString() && address->GetStringLength() != 0)
            SetRouterDebuggingAddress(
                IPv4::Parse(std::string_view(address->GetString(), address->GetStringLength())).Stored());
    }
    if (const rapidjson::Value* levels = JSONObject::FindMemberValue(object, "levels");
        levels != nullptr && levels->IsObject()) {
        if (const rapidjson::Value* level = JSONObject::FindMemberValue(*levels, "temporaryAbsoluteMinLevel");
            level != nullptr && level->IsUint())
            SetTemporaryAbsoluteMinLevel(level->GetUint(), update);
        if (const rapidjson::Value* level = JSONObject::FindMemberValue(*levels, "temporaryAbsoluteMaxLevel");
            level != nullptr && level->IsUint())
            SetTemporaryAbsoluteMaxLevel(level->GetUint(), update);
    }
}

// ---- Text-protocol queries ----------------------------------------------------------------------------------------

namespace {
constexpr uint16_t kQueryRouterName = 100;
constexpr uint16_t kQueryDeviceType = 104;
constexpr uint32_t kReplyRouterName = 165;
} // namespace

// replyLength is the room in the reply buffer on entry and the number of bytes written on return.
// The router answers its name and its device type when the query names no subnet; other queries go
// to the base class unchanged. False for a missing buffer, and for a type that does not fit.
bool CXDomain::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Only a query that names no subnet is the router's own.
    const bool ownQuery = query.GetAddressPart(3) < 0;
    const uint16_t command = query.GetCommand();
    if (ownQuery && command == kQueryRouterName) {
        const std::string name = GetName(0);
        // A name longer than the buffer is cut to fit and no closing zero is written, so the
        // reader has to go by replyLength.
        const size_t copied = std::min<size_t>(name.size(), replyLength);
        std::memcpy(reply, name.data(), copied);
        query.SetReplyCode(kReplyRouterName);
        replyLength = static_cast<uint32_t>(copied);
        return true;
    }
    if (ownQuery && command == kQueryDeviceType) {
        const uint32_t type = GetBrenikNetDeviceType();
        if (replyLength < sizeof(type)) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        std::memcpy(reply, &type, sizeof(type));
        replyLength = sizeof(type);
        return true;
    }
    return CXQueue::ServiceBrenikNetQuery(query, reply, replyLength);
}

// Only a router with a router's product info has a type of its own; without one, as on the local
// node, the base class answers. Its absence is normal here and not reported, unlike in
// GetRouterProductInfo.
uint32_t CXDomain::GetBrenikNetDeviceType() const
{
    const auto* info = dynamic_cast<const CRouterProductInfo*>(GetProductInfo());
    if (info == nullptr)
        return CXQueue::GetBrenikNetDeviceType();
    return static_cast<uint32_t>(info->GetRouterType());
}
