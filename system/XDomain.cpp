#include "system/XDomain.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "comms/Disco.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeServices.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/SystemOptions.h"
#include "foundation/tables/VersionConstants.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"
#include "model/records/RouterProductInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"

namespace {
constexpr const char* kModule = "XDomain.cpp";
constexpr size_t kRouterBlock = 1116;

constexpr unsigned kFieldVersion = 7;
constexpr unsigned kFieldPing = 9;

// The record's volatile bytes, which the CRC leaves out.
constexpr size_t kTimeOffset = 20;
constexpr size_t kVolatileFirst = 204;
constexpr size_t kVolatileEnd = 220;
constexpr size_t kMemberOfGroupOffset = 228;

// DiscoFlags bits read here.
constexpr unsigned kFlagClockAuthoritative = 0;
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

std::atomic<RouterSocketMaker> g_socketMaker{nullptr};

// The time reported by the router with the lowest id since the last read.
std::atomic<uint32_t> g_lowestRouterId{0xFFFFFFFF};
std::atomic<uint32_t> g_lastRouterTime{0};

CXNode* MakeRouterNode(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    if (dynamic_cast<const CRouterProductInfo*>(info) == nullptr)
        return nullptr;
    return new CXDomain(CProductId(subFamily), id, info);
}

// This computer's name, cut to the record's field.
std::string ComputerName()
{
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

// The language text used as a format with several values, one per conversion;
// no printf runs on the text.
std::string FillTextFormats(const std::string& format, std::initializer_list<std::string> values)
{
    std::string text = format;
    for (const std::string& value : values)
        text = FillTextFormat(text, value);
    return text;
}
} // namespace

void SetRouterSocketMaker(RouterSocketMaker maker)
{
    g_socketMaker.store(maker, std::memory_order_release);
}

// ---- Construction --------------------------------------------------------------------------

CXDomain::CXDomain(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    if (RouterSocketMaker maker = g_socketMaker.load(std::memory_order_acquire))
        m_pTCPSocket = maker();
    // The store starts zeroed with the unique id all ones; the record takes a
    // new record's defaults, field 0 the kind's name.
    InitNodeData(std::make_unique<NodeDataWithBlock<kRouterBlock>>(this, &kXDomainLayout));
    if (NodeData* data = GetNodeData(); data != nullptr && data->GetFieldLength(kDiscoField) == CDiscoMsg::kSize) {
        const CDiscoMsg defaults;
        std::memcpy(data->GetFieldData(kDiscoField), defaults.Bytes(), CDiscoMsg::kSize);
    } else {
        ReportAssert(kModule, __LINE__);
    }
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
    for (const uint32_t kind : {CXDomain::kRouterKind, CXDomain::kTessaryDomainKind, CXDomain::kPantrelDomainKind})
        factory.RegisterConstructor(kind, &MakeRouterNode);
}

CXDomain& GetLocalNode()
{
    static CXDomain local(CProductId(GetApplicationState().GetStartUpMode() == 0 ? CXDomain::kTessaryDomainKind
                                                                                  : CXDomain::kPantrelDomainKind),
                          0, nullptr);
    static const bool installed = [] {
        SetLocalNodeAddressQuery([] { return GetLocalNode().GetIPv4().Stored(); });
        SetLocalNodeLiveQuery([] { return GetLocalNode().IsLive(); });
        return true;
    }();
    (void)installed;
    return local;
}

// ---- Node operations -----------------------------------------------------------------------

size_t CXDomain::GetMemorySize() const
{
    size_t size = CXParent::GetMemorySize() + sizeof(*this);
    // A router without its own logic containers is counted with the local node's.
    const CXDomain* local = GetLocalDomainOfRoot();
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
    if (const auto* router = dynamic_cast<const CXDomain*>(&other))
        m_RouterFlags = router->m_RouterFlags;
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

uint16_t CXDomain::GetRecordFieldMask() const
{
    return static_cast<uint16_t>(GetFieldMask() | (1u << 9));
}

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

void CXDomain::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    // A discovery entry's settings go out through discovery, which sends them itself.
    if (IsDiscoveryEntry())
        return;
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
    return GetDiscoMsg().GetDiscoFlags().TestBit(kFlagVirtualRouter);
}

bool CXDomain::IsLive() const
{
    return HasFlag(Live) && !IsDiscoveryEntry();
}

uint32_t CXDomain::GetNodeStatus() const
{
    uint32_t children = 0;
    GetChildrenStatus(children);
    return CXQueue::GetNodeStatus() | (children & kChildStatusBits);
}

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

uint16_t CXDomain::BuildAddressEx(SysXMsg* buffer, uint32_t* /*context*/, bool addChildLevel) const
{
    if (IsDiscoveryEntry())
        ReportAssert(kModule, __LINE__);
    return BuildAddress(buffer, addChildLevel);
}

CXParent* CXDomain::ContainerAt(uint32_t id) const
{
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

void CXDomain::CreateChildren()
{
    CApplicationState& state = GetApplicationState();
    const int32_t mode = state.GetStartUpMode();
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

void CXDomain::CreateLogicContainers()
{
    for (const LogicContainer& logic : kLogicContainers) {
        if (GetChild(logic.id) != nullptr)
            continue;
        // Placing it sets its defaults, lets it create its children, gives it
        // the router's roots and tells the router's observers.
        PlaceNewChild(logic.kind, logic.id, IsLive(), 7);
    }
}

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
        NotifyObservers(ONT_RemoveNode, 0, container);
        if (RemoveSubNodeUsingNodeID(logic.id, false) == container)
            delete container;
    }
}

void CXDomain::DeleteChildrenFast()
{
    CXParent::DeleteChildrenFast();
}

void CXDomain::DeleteChildren(uint32_t reason)
{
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
    if (!IsVirtualRouter())
        return CXQueue::GetTypeName();
    const std::string text = GetLang().GetText(kVirtualRouterText);
    const std::string name = GetDiscoMsg().GetRouterName();
    if (name.empty())
        return text;
    std::string out;
    return FormatString(out, " %s:<%s>", text.c_str(), name.c_str());
}

uint16_t CXDomain::GetCRCLength() const
{
    const uint16_t length = CXQueue::GetCRCLength();
    return IsLocalNode() ? static_cast<uint16_t>(length - GetFieldLength(kDiscoField)) : length;
}

uint16_t CXDomain::GetCRCFieldMask() const
{
    return static_cast<uint16_t>(GetFieldMask() & (IsLocalNode() ? kLocalCRCFieldMask : kCRCFieldMask));
}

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
    // Every byte comes back, MemberOfGroup included.
    std::memcpy(record, saved, sizeof saved);
    return crc;
}

void CXDomain::Save(IRecordWriter* fileManager)
{
    if (fileManager == nullptr || (IsVirtualRouter() && !IsLocalNode())) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXQueue::Save(fileManager);
}

void CXDomain::StartThreads(int32_t priority)
{
    SetEventTimeOut(0);
    if (IsLocalNode())
        CXParent::StartThreads(priority);
}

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
    ServiceTimedList(GetCurrentTime(), true);
    CalculateTimeout();
    if (event == EventWakeup)
        MyResetEvent(EventWakeup);
}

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
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kDiscoField) != CDiscoMsg::kSize) {
        ReportAssert(kModule, __LINE__);
        static const CDiscoMsg none;
        return none;
    }
    return CDiscoMsg::View(data->GetFieldData(kDiscoField));
}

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

IPv4 CXDomain::GetIPv4() const
{
    return GetDiscoMsg().GetIPv4Address();
}

void CXDomain::SetIPv4(IPv4 address)
{
    ChangeDiscoMsg([address](CDiscoMsg& record) { return record.SetIPv4Address(address); }, false);
}

IPv4 CXDomain::GetClusterMask() const
{
    return GetDiscoMsg().GetClusterMask();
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
    return GetDiscoMsg().GetDiscoFlags().Get();
}

void CXDomain::SetDiscoFlags(uint32_t flags)
{
    ChangeDiscoMsg([flags](CDiscoMsg& record) { return record.GetDiscoFlags().Set(flags); }, false);
}

uint32_t CXDomain::GetSerialNumber() const
{
    return GetDiscoMsg().GetSerialNumber();
}

void CXDomain::SetSerialNumber(uint32_t serial)
{
    ChangeDiscoMsg([serial](CDiscoMsg& record) { return record.SetSerialNumber(serial); }, false);
}

uint32_t CXDomain::GetRouterMemberId() const
{
    const uint32_t id = GetDiscoMsg().GetRouterId();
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

bool CXDomain::SetRecordOption(unsigned bit, bool value, bool mark)
{
    if (GetDiscoMsg().GetDiscoFlags().TestBit(bit) == value)
        return false;
    ChangeDiscoMsg([bit, value](CDiscoMsg& record) { return record.GetDiscoFlags().SetBitFrom(bit, value); }, mark);
    if (mark)
        m_RouterFlags |= kLocalRecordChanges;
    return true;
}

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
    const uint32_t value = GetUserProfile().GetUInt("Discovery Tolerance", kDefaultTolerance);
    return std::clamp(value, kMinTolerance, kMaxTolerance);
}

int CXDomain::ProbeIntegrity(uint32_t tolerance)
{
    const int probe = static_cast<int>(tolerance) - 10;
    return probe > 0 ? probe : 2;
}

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

bool CXDomain::ReduceIntegrity()
{
    if (m_Integrity == 0)
        return true;
    if (m_Integrity == 1 || (m_Integrity == 3 && GetDiscoMsg().GetDiscoFlags().TestBit(kFlagLeaving))) {
        SetIntegrity(0);
        return true;
    }
    SetIntegrity(m_Integrity - 1);
    return false;
}

// ---- Clock and ping --------------------------------------------------------------------------------

void CXDomain::SetRouterTime(uint32_t time)
{
    if (NetU32::FromStored(time).Get() <= 30)
        return;
    m_RouterTime = time;
    if (GetID() <= g_lowestRouterId.load(std::memory_order_relaxed)) {
        g_lowestRouterId.store(GetID(), std::memory_order_relaxed);
        g_lastRouterTime.store(time, std::memory_order_relaxed);
    }
}

uint32_t CXDomain::GetLastRouterTime()
{
    g_lowestRouterId.store(0xFFFFFFFF, std::memory_order_relaxed);
    return g_lastRouterTime.load(std::memory_order_relaxed);
}

void CXDomain::SetPingResult(const PingResult& result)
{
    CCSLockGuard guard(GetLock(), "CXDomain::SetPingResult");
    m_PingResult = result;
    if (result.state == kPingSucceeded)
        WriteFieldWord(kFieldPing, result.time);
}

void CXDomain::SetLogicChanged(int state)
{
    m_LogicChanged = state;
    if (state != 0)
        SetChangesPending(true);
}

// ---- Messages -----------------------------------------------------------------------------------------

bool CXDomain::IsBrowseMessage(const CXMsg& msg) const
{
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

void CXDomain::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!HandleDomainMessage(msg, replyBuffer))
        CXParent::MessageIn(msg, replyBuffer);
}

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
        if (!msg.IsAtNodeDepth(this))
            return false;
        CXParent::MessageIn(msg, replyBuffer);
        NotifyObservers(ONT_UpdateNode, 0);
        EnsureRouterMemberId();
        return true;
    case SysXIdentifyLEDs:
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

IRouterSocket* CXDomain::GetTCPSocket() const
{
    if (!m_pTCPSocket)
        ReportAssert(kModule, __LINE__);
    return m_pTCPSocket.get();
}

int CXDomain::SendTo(const CXMsg& msg)
{
    CCSLockGuard guard(GetLock(), "CXDomain::SendTo");
    if (IsLocalNode())
        ReportAssert(kModule, __LINE__);
    if (IsMissing() || !m_pTCPSocket || msg.GetWords() == nullptr)
        return -1;
    return m_pTCPSocket->SendAll(msg.GetWords(), msg.GetLength());
}
