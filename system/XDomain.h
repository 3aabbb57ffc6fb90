#pragma once
// CXDomain: the model node of one router, a queue node under the system root.
// It keeps the router's 512-byte discovery record as field 3 of its own field
// store (network byte order throughout), the discovery integrity count, the
// router's clock offset and ping result, and finds the four logic containers
// among its children by their fixed ids. Its message handling routes actions
// to the routing-entry and condition containers and keeps group messages on
// the groups container's lock.
//
// The program's own computer is one more CXDomain, the local node (node flag
// 0x4, GetLocalNode); the design root of an upload tree carries the same flag.
// The discovery node keeps CXDomain nodes of its own for the routers that
// answer it (discovery entries, router flag 0x4).
//
// The design side, the properties and JSON form are in XDomain_w.cpp, the
// group validation in XDomain_groups.cpp, the group memberships in
// XDomain_membership.cpp and XDomain_siblings.cpp, the logic in XDomain_logic.cpp.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/IPv4.h"
#include "model/EventLinkSequence.h"
#include "model/GroupLinkRecord.h"
#include "model/queue/XQueue.h"

class CDisco;
class CNodeFactory;
class CRouterProductInfo;
class CSysXRoot;
class C42xNode;
struct SystemStats;
class IScheduleLocation;
class CTCPSocket;

// The router's TCP connection as the router node uses it. The transport's
// socket class implements it and installs its maker; a router built while no
// maker is installed has no connection: it is never connected and SendTo
// answers -1.
class IRouterSocket {
public:
    virtual ~IRouterSocket() = default;
    // 0 idle, 4 connecting, 6 to 10 connected.
    virtual int GetConnectionState() const = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // The bytes sent, or a negative error.
    virtual int SendAll(const void* data, uint32_t length) = 0;
    // The transport's own link behind the connection; null for one that has none.
    virtual CTCPSocket* GetTCPLink() { return nullptr; }
};
using RouterSocketMaker = std::unique_ptr<IRouterSocket> (*)();
void SetRouterSocketMaker(RouterSocketMaker maker);

class CXDomain : public CXQueue {
public:
    // The logic containers' fixed child ids.
    static constexpr uint32_t kGroupsId = 0xFFFB;
    static constexpr uint32_t kConditionsId = 0xFFFC;
    static constexpr uint32_t kRoutingsId = 0xFFFD;
    static constexpr uint32_t kSchedulerId = 0xFFFE;
    // Their sub-families.
    static constexpr uint32_t kGroupsKind = 11;
    static constexpr uint32_t kConditionsKind = 15;
    static constexpr uint32_t kSchedulerKind = 32;
    static constexpr uint32_t kRoutingsKind = 42;
    // The sub-families of the default subnets.
    static constexpr uint32_t kRVoxSubnetKind = 5;
    static constexpr uint32_t kDMXSubnetKind = 6;
    static constexpr uint32_t kDaliSubnetKind = 7;
    // The router kinds built as CXDomain: the fallback router and the two domains.
    static constexpr uint32_t kRouterKind = 3;
    static constexpr uint32_t kTessaryDomainKind = 8;
    static constexpr uint32_t kPantrelDomainKind = 9;

    static constexpr uint16_t kQueueSize = 2048;
    // The discovery record is field 3 of the router's field store.
    static constexpr unsigned kDiscoField = 3;
    static constexpr uint32_t kRouterIdMask = 0x00FFFFFF;
    static constexpr uint32_t kUnsetSerial = CDiscoMsg::kUnsetSerialNumber;

    // Field masks: the default one (fields 0-9, 12, 13 and 15), and the CRC's
    // masks for routers and for the local node (which leaves its record out).
    static constexpr uint16_t kDefaultFieldMask = 0xB3FF;
    static constexpr uint16_t kCRCFieldMask = 0x11FF;
    static constexpr uint16_t kLocalCRCFieldMask = 0x11F7;

    // Router flag word (GetRouterFlags).
    static constexpr uint32_t kMadeFromDisco = 0x1;
    static constexpr uint32_t kDiscoveryEntry = 0x4;
    static constexpr uint32_t kDiscoTakenIn = 0x10;
    static constexpr uint32_t kDuplicateAddressWarned = 0x100;
    static constexpr uint32_t kDuplicateSerialWarned = 0x200;
    static constexpr uint32_t kSubnetMaskWarned = 0x400;
    // The record holds local changes not yet sent: received records no longer overwrite it.
    static constexpr uint32_t kLocalRecordChanges = 0x1000;

    // Bits of the router's own word in a message address.
    static constexpr uint32_t kRouterAddressBit = 0x08000000;
    static constexpr uint32_t kDiscoveryEntryAddressBit = 0x10000000;
    static constexpr uint32_t kLocalNodeAddressBit = 0x20000000;

    // Node status bit 2: the router is offline.
    static constexpr uint32_t kStatusMissing = 0x4;
    // The children's status bits that the router's status shows.
    static constexpr uint32_t kChildStatusBits = 0x0600000A;

    // The user profile value "Discovery Tolerance" and its bounds.
    static constexpr uint32_t kDefaultTolerance = 5;
    static constexpr uint32_t kMinTolerance = 5;
    static constexpr uint32_t kMaxTolerance = 25;

    // m_SimulationCountdown while simulation runs (10 s in the queue's 10 ms units).
    static constexpr int kSimulationPeriod = 1000;

    // The result of the last ping of the router.
    struct PingResult {
        uint32_t first = 0;
        uint32_t time = 0; // network order
        uint32_t state = 0;
    };
    static constexpr uint32_t kPingSucceeded = 1;

    CXDomain(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXDomain() override;

    // ---- Node operations the router overrides --------------------------------------
    void DestructorHelper() override { DestructorHelper(false); }
    size_t GetMemorySize() const override;
    void Assign(const CXNode& other) override;
    // The IPv4 address in host order.
    uint32_t GetAddress() const override;
    uint16_t GetDefaultFieldMask() const override { return kDefaultFieldMask; }
    // The file record carries every field present, field 9 included.
    uint16_t GetRecordDataSize() const override;
    uint16_t GetRecordFieldMask() const override;
    // A write of field 3 on a live local node is refused (its record is the one
    // this computer sends); the result still gives the range's size, so a
    // caller that walks a payload of several fields stays on its fields.
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    // A router is never synchronised field by field before it goes.
    bool SyncToRouter() override { return false; }
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    bool IsVirtualRouter() const override;
    bool IsPhysicalRouter() const override { return !IsVirtualRouter(); }
    bool SupportsExtendedQuery() const override { return !IsVirtualRouter(); }
    bool IsLive() const override;
    uint32_t GetNodeStatus() const override;
    uint16_t BuildAddress(SysXMsg* buffer, bool addChildLevel) const override;
    uint16_t BuildAddressEx(SysXMsg* buffer, uint32_t* context, bool addChildLevel) const override;
    // The default subnets of the router's product, then the groups container
    // and the other logic containers.
    void CreateChildren() override;
    // Whether the node may be placed under this router: the node families' rule.
    virtual bool IsAllowedUnderRouter(const CXNode* node) const
    {
        return node != nullptr && CanAddChildType(node->GetFamily());
    }
    // The parent's operations themselves, not the queue's locking forms: the
    // root deletes a router's children while it holds its own locks.
    void DeleteChildrenFast() override;
    void DeleteChildren(uint32_t reason) override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    bool IsNetworkNode() const override { return !IsVirtualRouter(); }
    bool IsPowerSupply() const override { return !IsVirtualRouter(); }
    // "." and the address ("%u.%u.%u.%u").
    std::string GetAddressText() const override;
    bool IsRouterOrRoot() const override { return true; }
    bool IsGenericNode() const override { return false; }
    bool IsBusy() const override { return IsPhysicalRouter() && !IsLive(); }
    bool IsSelectable() const override;
    bool IsEditable() const override;
    std::string GetTypeName() const override;
    uint16_t GetCRCLength() const override;
    uint16_t GetCRCFieldMask() const override;
    // The CRC leaves out the record's clock, bytes 204-219 and MemberOfGroup.
    uint32_t ComputeCRC(bool force, uint32_t level) override;
    void Save(IRecordWriter* fileManager) override;
    void StartThreads(int32_t priority) override;
    bool IsBrowseMessage(const CXMsg& msg) const override;
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    void CustomEvents(uint32_t event) override;
    void CalculateTimeout() override;
    void MyCreateThread(int32_t priority) override;
    uint32_t CustomThreadStart() override { return 0; }

    // ---- The operation CXDomain adds to the virtual interface -----------------------
    // Rebuilds the list of groups the children reference and clears the
    // logic-changed state; a copy of the list.
    virtual std::vector<uint32_t> RefreshGroups();

    // ---- Design side: upload, caching, status, identification, network settings ----------
    // The slot after RefreshGroups stays empty; SetCachedIfLive follows it.
    virtual void ReservedRouterSlot() {}
    // The children's all-cached flags (nothing for the local node).
    virtual void SetCachedIfLive(bool cached);

    void CopyInto(CXNode* other) const override;
    void SetUniqueID(uint32_t low, uint32_t high, bool notify) override;
    void RequestIdentify(bool on) override;
    void IdentifyLEDs(bool on) override;
    void PushNodeData(uint16_t mask) override;
    void Online(bool on) override;
    void FieldChanged(uint16_t mask) override;
    bool IsOnlineHardware() const override;
    uint16_t ClearNodeStatus(uint32_t bits, uint32_t context) override;
    uint16_t SetNodeStatus(uint32_t bits, uint32_t context) override;
    // Mode 0 (skip false): the connection and the router's clock; mode 1: the last ping.
    bool GetToolTipText(bool skip, std::string& out) const override;
    void Simulate(uint32_t kind, uint32_t value) override;
    CXNode* FindHistoryLog() const override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    // The router type of the router's product information.
    uint32_t GetBrenikNetDeviceType() const override;
    void CacheAllChildren(bool recursive, bool ownData) override;
    void SetCached(bool on) override;
    void RetryCachingFailures() override;
    void FlagSyncVerify(uint16_t mask, uint32_t level) override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    bool MatchWith(CXNode* node, bool clearFirst = true, void* window = nullptr) override;
    // The record's common settings come from the matched router; the rest of field 3 stays.
    bool UploadClassData(uint32_t context) override;
    bool IsUploadable() const override { return true; }
    bool IsEmpty() const override;
    void NotifyAChildHasBeenCached(CXNode* child, CXNode* origin) override;
    bool UploadChildren(uint32_t arg) override;

    // What SetNetworkSettings is given (addresses and masks in network order).
    struct NetworkSettings {
        const IPv4* address = nullptr;
        const IPv4* subnetMask = nullptr;
        const IPv4* clusterMask = nullptr;
        uint16_t clusterPort = 0;
        uint32_t serialNumber = 0;
        uint32_t reserved = 0;
        char workgroupName[CDiscoMsg::kWorkgroupNameSize] = {};
        uint32_t flag = 0;
    };
    // Applies the values in range, leaves the others, and sends the change; true.
    bool SetNetworkSettings(const NetworkSettings& settings);
    // Whether the set bits of a mask form one run from the top bit.
    static bool IsContiguousMask(IPv4 mask);
    // 49152..59999, 60005 or 60011..65535.
    static bool IsValidClusterPort(uint16_t port);
    void SetRouterClockOffset(int seconds);
    // Starts the UDP trace viewer for the router's address (top user level only); false when not started.
    bool LaunchTraceViewer() const;
    void CollectSystemStats(SystemStats& stats) const;
    // -1 and -2 stay; otherwise the id of the condition held under the reference, or -1.
    uint32_t GetConditionIdFromRef(uint32_t reference) const;
    // The reference of the condition with the id; -1 when there is none.
    uint32_t GetConditionRefNumber(uint32_t id) const;
    // "2K", "8K" or the language's unknown text.
    std::string GetFRAMSizeText() const;
    // The identify request of a discovery entry goes out as a discovery record; false when it cannot be sent.
    bool SendDiscoIdentify(bool on);

    // What the design side needs of subsystems built after it; each installs
    // its answer, and until then the step does nothing (or answers false).
    struct DesignServices {
        // The router's history log node (folder: the root's full name).
        std::unique_ptr<CXNode> (*makeHistoryLog)(const std::string& folder, const std::string& name) = nullptr;
        // Discovery sends a 512-byte record to a router address; false with the system error.
        bool (*sendDiscoRecord)(const CDiscoMsg& record, IPv4 address, int& error) = nullptr;
        // Whether the Shift (or the Control) key is held on the calling thread.
        bool (*isShiftHeld)() = nullptr;
        bool (*isControlHeld)() = nullptr;
        // A subnet adds its device counts to the statistics.
        void (*addSubnetDeviceStats)(const CXNode* subnet, SystemStats& stats) = nullptr;
        // A DALI subnet's simulation flag (bit 9 of its settings word).
        void (*setSubnetSimulation)(CXNode* subnet, bool on) = nullptr;
        // The root clears the hash-code-up-to-date flag of every router.
        void (*resetRouterHashCodes)(CSysXRoot* root) = nullptr;
        // The routing-entry container's recalculation state.
        void (*setRoutingRecalculation)(CXNode* routings, uint32_t state) = nullptr;
    };
    // The user profile entry of the external UDP trace viewer; its one
    // argument is the router's address.
    static constexpr const char* kTraceViewerKey = "Trace Viewer";
    static void SetDesignServices(const DesignServices& services);
    static const DesignServices& GetDesignServices();

private:
    void CountPresentRouter(bool present);
    mutable std::unique_ptr<CXNode> m_pHistoryLog;

public:
    // ---- End of the operations CXDomain adds ----------------------------------------

    // ---- Properties and JSON form ------------------------------------------------------
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    // After the node's own members: "router", "ipSettings" and, for a router
    // that can take them, "debugSettings". The discovery switches carry the
    // enabled sense (true: that discovery is on), as the reader takes them.
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    // Reads the router's values from the nested "router" and "ipSettings"
    // objects the writer makes, or from the router's own object.
    void Deserialize(const rapidjson::Value& object, bool update) override;
    // The setters of the JSON reader: 1 the value is the stored one, 2 refused,
    // 0 stored and marked. Addresses and masks are stored words (network order).
    static constexpr int kJsonStored = 0;
    static constexpr int kJsonSame = 1;
    static constexpr int kJsonRefused = 2;
    int SetAddress(uint32_t address);
    int SetSubnetMask(uint32_t mask);
    int SetGateway(uint32_t address);
    int SetClusterMask(uint32_t mask);
    int SetBroadcastDiscovery(bool enabled);
    int SetMulticastDiscovery(bool enabled);
    int SetBroadcastAddress(uint32_t address);
    int SetMulticastAddress(uint32_t address);
    int SetClusterPort(uint16_t port);
    int SetRouterDebugging(bool enabled);
    int SetRouterDebuggingAddress(uint32_t address);
    // A discovery entry notes a local change; any other router marks its record for the next upload.
    void MarkDiscoRecordChanged();
    // The mask, in host order, is 0 or one run of set bits from the top bit.
    static bool IsContiguousMask(uint32_t hostMask);
    // 49152..59999, 60005 or 60011..65535.
    static bool IsValidClusterPort(uint32_t port);
    // True, with the log line, when another router of the root already has the
    // address's RouterId, or the root's local domain has the address: moving
    // there would cost this router its place in the design.
    bool IsAddressTakenByAnother(IPv4 address, const char* logPrefix) const;
    // The schedules' location: the router's own scheduler, or the design's in the local domain.
    IScheduleLocation* FindScheduleLocation() const;
    // Property 57: the result of the write (r: the base operation's).
    uint32_t SetAddressProperty(IPv4 address, uint32_t r);
    // Stores the address; a router of the root's child list is moved by the root.
    void MoveToAddress(IPv4 address, IPv4 old);
    // ---- End of the properties and JSON form ---------------------------------------------

    // The destructor's form (fromDestructor) leaves the queue part to the base.
    void DestructorHelper(bool fromDestructor);

    // ---- Kind of router node ---------------------------------------------------------
    // The node that stands for this computer or for a design's own settings.
    bool IsLocalNode() const { return HasFlag(Design); }
    bool IsDiscoveryEntry() const { return (m_RouterFlags & kDiscoveryEntry) != 0; }
    uint32_t GetRouterFlags() const { return m_RouterFlags; }
    void SetRouterFlags(uint32_t bits, bool on)
    {
        if (on)
            m_RouterFlags.fetch_or(bits);
        else
            m_RouterFlags.fetch_and(~bits);
    }
    // The node's product record as router information; null, with an
    // assertion report, when it is missing or of another kind.
    const CRouterProductInfo* GetRouterProductInfo() const;

    // ---- The discovery record ---------------------------------------------------------
    const CDiscoMsg& GetDiscoMsg() const;
    // The record as the last completed write left it, for threads that hold
    // none of the node's locks. The copy has a lock of its own that is held
    // for nothing else, so it may be asked for under any other lock.
    CDiscoMsg CopyDiscoMsg() const;
    // Runs change on a copy of the record and writes the copy back into field
    // 3; with markChanged the whole field is marked changed, so that the next
    // upload sends the record. Answers what change answers.
    template <class Change>
    bool ChangeDiscoMsg(Change&& change, bool markChanged)
    {
        CCSLockGuard guard(GetLock(), "CXDomain::ChangeDiscoMsg");
        CDiscoMsg record = GetDiscoMsg();
        const bool result = change(record);
        WriteDiscoMsg(record, markChanged);
        return result;
    }
    // Takes a received discovery record in: at most its Prefix length, never
    // more than the length received nor more than the record's 512 bytes.
    void SetDiscoMsg(const uint8_t* record, size_t receivedLength);
    void SetDiscoMsg(const CDiscoMsg& record) { SetDiscoMsg(record.Bytes(), CDiscoMsg::kSize); }

    // The getters of single words of the record (address, cluster mask, disco
    // flags, serial number, router member id and what is made of them) read
    // copies that each completed write of the record refreshes: threads that
    // hold none of the node's locks (every log line reads the local node's
    // address) may call them. The record's other bytes are read under the
    // published copy of the whole record (CopyDiscoMsg) on such threads.
    IPv4 GetIPv4() const { return IPv4::FromStored(m_PublishedAddress.load(std::memory_order_acquire)); }
    void SetIPv4(IPv4 address);
    // A design-file record's address brought to the id the record came under.
    void KeepRecordAddress();
    void FieldBytesWritten(uint16_t first, uint16_t last) override;
    IPv4 GetClusterMask() const;
    void SetClusterMask(IPv4 mask);
    // The router's cluster id: address AND cluster mask.
    IPv4 GetNetworkAddress() const;
    uint32_t GetDiscoFlags() const;
    void SetDiscoFlags(uint32_t flags);
    uint32_t GetSerialNumber() const;
    void SetSerialNumber(uint32_t serial);
    // The value that stands for this router in group router-member lists: the
    // record's router member id, or the serial number when that is 0 or unset.
    uint32_t GetRouterMemberId() const;
    void SetRouterMemberId(uint32_t id);
    // A router member id of 0 or unset becomes the serial number.
    void EnsureRouterMemberId();
    // The low 24 bits of the address.
    uint32_t GetRouterId() const { return GetAddress() & kRouterIdMask; }

    // DiscoFlags bit 2; always true.
    bool SetDaylightSaving(bool on);
    // DiscoFlags bits 11 and 13 (router options): false when the bit already
    // has the value; otherwise the record is marked changed and router flag
    // 0x1000 set.
    bool SetRouterOption11(bool value) { return SetRecordOption(11, value, true); }
    bool SetRouterOption13(bool value) { return SetRecordOption(13, value, true); }
    bool GetRouterOption11() const { return (GetDiscoFlags() & (1u << 11)) != 0; }
    bool GetRouterOption13() const { return (GetDiscoFlags() & (1u << 13)) != 0; }
    // DiscoFlags bits 3 and 12 (common router settings); the record and the
    // flag are marked only with mark.
    bool SetCommonSetting3(bool value, bool mark) { return SetRecordOption(3, value, mark); }
    bool SetCommonSetting12(bool value, bool mark) { return SetRecordOption(12, value, mark); }
    bool GetCommonSetting3() const { return (GetDiscoFlags() & (1u << 3)) != 0; }
    bool GetCommonSetting12() const { return (GetDiscoFlags() & (1u << 12)) != 0; }

    // Prepares the record of the local node or of a router made for a design.
    void InitLocalDiscoRecord();
    // Field 1 (the product GTIN) into the record's GTIN; the program's own
    // version into field 7.
    void CopyGtinToDiscoRecord();
    // Clears the warning word's bit 4 and sets it again when the router's
    // subnet mask differs from the computer's; warns once per router.
    void WarnIncompatibleSubnetMask(const CDiscoMsg& computer);

    // ---- Integrity --------------------------------------------------------------------
    // The discovery integrity count.
    int GetIntegrity() const { return m_Integrity; }
    // 0 makes the router Missing and closes its connection; the tolerance
    // clears Missing.
    void SetIntegrity(int n);
    // One discovery period without the router's record; true when the router is lost.
    bool ReduceIntegrity();
    // The user profile's "Discovery Tolerance", clamped to 5..25.
    static uint32_t GetDiscoveryTolerance();
    // The count at which a connected router is pinged: tolerance - 10, at least 2.
    static int ProbeIntegrity(uint32_t tolerance);

    // ---- Clock and ping ---------------------------------------------------------------
    int GetRouterClockOffset() const { return m_RouterClockOffset; }
    // A time word (network order) the router reported; 30 or less is ignored.
    void SetRouterTime(uint32_t time);
    uint32_t GetRouterTime() const { return m_RouterTime; }
    // The time reported by the router with the lowest id since the last call
    // (network order); the next period starts afresh.
    static uint32_t GetLastRouterTime();
    void SetPingResult(const PingResult& result);
    const PingResult& GetPingResult() const { return m_PingResult; }

    // ---- Logic ------------------------------------------------------------------------
    // 0 none, 1 changed, 2 changed with condition groups to recalculate with removal.
    void SetLogicChanged(int state);
    int GetLogicChanged() const { return m_LogicChanged; }
    const std::vector<uint32_t>& GetReferencedGroups() const { return m_ReferencedGroups; }
    // The group bookkeeping of the group validation.
    std::vector<uint32_t>& GetMyGroups() { return MyGroups; }
    std::vector<uint32_t>& GetLostGroups() { return LostGroups; }

    // The logic containers among the children; null when absent. They are
    // looked up by their fixed ids, so a container replaced or deleted by a
    // message never leaves a stale one behind.
    CXParent* GetGroupsContainer() const { return ContainerAt(kGroupsId); }
    CXParent* GetConditionsContainer() const { return ContainerAt(kConditionsId); }
    CXParent* GetRoutingsContainer() const { return ContainerAt(kRoutingsId); }
    CXParent* GetSchedulerContainer() const { return ContainerAt(kSchedulerId); }
    // Whether the groups container holds the group record of that number.
    bool HoldsGroup(uint32_t group) const;
    // Makes the missing routing, schedule and condition containers.
    void CreateLogicContainers();
    // The lines of the router's product, numbered from 0, for a router that
    // holds no line yet (one the user places in a design); false when it made none.
    bool CreateProductLines();
    // Deletes the routing, schedule and condition containers.
    void DeleteSpecialNodes();

    // ---- Messages ---------------------------------------------------------------------
    // The router's own share of a message; false when it goes on to the children.
    bool HandleDomainMessage(CXMsg& msg, uint8_t* replyBuffer);
    // Sends the message's words to the router over its connection: the bytes
    // sent, or -1 while the router is Missing or has no connection.
    int SendTo(const CXMsg& msg);
    // The router's connection; null, with an assertion report, when it has none.
    IRouterSocket* GetTCPSocket() const;

    // ---- Group validation and repair (XDomain_groups.cpp)
    // Rebuilds MyGroups from the subnets and checks the router's own claim to
    // each of them; the number of problems found (repaired with bRepair).
    int ValidateAndRepairGroups(bool bRepair);
    // This router judges the claim that the router at claimIPv4 with that
    // router member id (host order) uses the group: 0 to 3 problems.
    int CheckAndRepairGroupMembership(uint32_t memberId, const IPv4& claimIPv4, uint32_t group, bool bRepair);
    // Logs the groups the last check found without a record here.
    void TraceLostGroups();
    // One announcement step: the next group of MyGroups into MemberOfGroup.
    void SetMemberOfGroup();
    // Deletes the router's record of the group; false without a groups container.
    bool DeleteGroup(uint32_t group);
    // Retires the router's record of the group and the group from its
    // children and logic containers; false only for group 0.
    bool RemoveGroup(uint32_t group) override;
    uint32_t GetGroupTxIt() const { return GroupTxIt; }
    uint32_t GetMyGroupIdxTx() const { return MyGroupIdxTx; }
    // A member-list message reached a group record: the router's groups are
    // to be validated again (the validation word becomes 2).
    void SetGroupsNeedValidation();
    uint32_t GetGroupsNeedValidation() const;

    // ---- Group membership and condition groups (XDomain_membership.cpp)
    // A child (not skip) joins or leaves a group: the router's record, the
    // local domain's and the root's cluster bookkeeping follow; true when the
    // cluster's membership in the workgroup changed. context is the mark flag.
    uint32_t RemoveFromGroup(uint32_t group, uint32_t skip, uint32_t context) override;
    bool UpdateDomainGroupMembership(uint32_t group, bool join, uint32_t context) override;
    void RemoveRouterMember(uint32_t member) override;
    void RemoveClusterMember(uint32_t cluster) override;
    void CleanUpNonSiblingMembers() override;
    using CXQueue::CleanNonExistantClusters;
    void CleanNonExistantClusters(const std::vector<uint32_t>& clusters, bool markChanged);
    void AddRemoveRouterFromLocalDomainGroup(uint32_t group, bool add);
    void OrClusterMembersFromLocalDomain(CXNode* record);
    void RemoveRouterFromConditionGroups();
    void AddRouterToConditionGroups();
    void RemoveRouterFromEventBaseConditionGroups(const std::vector<GroupLinkRecord>& links);
    void AddRouterToEventBaseConditionGroups(const std::vector<GroupLinkRecord>& links);
    void RemoveRouterFromSequenceGroups(const std::vector<EventLinkSequence>& sequences);
    void UpdateLRMsForSequence(const EventLinkSequence& sequence, uint8_t depth);
    void UpdateLRMsForLink(const EventLinkSequence& sequence, size_t i, size_t j, uint8_t depth);
    void AddRouterMemberToGroups(uint32_t member, const std::vector<uint32_t>& groups);
    void RemoveNonSiblingMembers(const std::vector<uint32_t>& members, bool markChanged);
    void ApplyGroupClusterMembers(CXNode* design);
    // Whether the router's own record of the group lists the router.
    bool IsGroupMember(uint32_t group);
    // The same, and plainly false for a router without a groups container.
    bool IsRouterMemberOfGroup(uint32_t group);
    // The inputs of the input units of the router's DALI subnets, appended.
    void CollectInputUnitData(std::vector<CXNode*>& inputs);

    // ---- The router's share of the logic (XDomain_logic.cpp)
    // The logic items that adding and pruning placed or deleted here since the
    // count was last cleared: a maintenance command clears it, runs one
    // operation and reports the count.
    uint32_t GetTouchedCount() const { return m_TouchedCount.load(std::memory_order_relaxed); }
    void ClearTouchedCount() { m_TouchedCount.store(0, std::memory_order_relaxed); }
    // collect: the conditions the entry refers to come along.
    void AddRoutingEntry(CXNode* entry, bool collect);
    void AddSchedule(CXNode* schedule, bool collect);
    void AddCondition(CXNode* condition);
    void AddConditions(CXNode* source, const std::vector<uint32_t>& ids, bool onlyMissing);
    void CollectGroupMembership(CXNode* entry);
    void AddRoutingEntryIfConcerned(CXNode* entry);
    void AddScheduleIfConcerned(CXNode* schedule);
    void AddScheduleForGroup(CXNode* schedule, uint32_t group);
    void PruneAll();
    void PruneRoutingEntries();
    void PruneSchedules();
    void PruneConditions();
    void CopyRoutingEntriesFromLocalDomain();
    void CopySchedulesFromLocalDomain();
    void CopyConditionsFromLocalDomain();

private:
    CXParent* ContainerAt(uint32_t id) const;
    void WriteDiscoMsg(const CDiscoMsg& record, bool markChanged);
    // Writes a word already in network order into field n without sending it;
    // false when the field cannot hold one.
    bool WriteFieldWord(unsigned n, uint32_t storedWord);
    // Marks the whole record changed.
    void MarkDiscoMsgChanged();
    bool SetRecordOption(unsigned bit, bool value, bool mark);
    void CreateDefaultSubnets();
    // A discovery entry's changed record goes to the router through discovery.
    void SendSettingsThroughDiscovery();
    // Discovery agrees to send the record, and it moves the router onto no
    // address that another router of discovery holds.
    bool DiscoveryMaySendSettings(const CDisco& disco, const CDiscoMsg& record) const;
    // A new child of the kind at the id, placed with the reason; null when it
    // cannot be made or placed (nothing is left behind then).
    CXParent* PlaceNewChild(uint32_t kind, uint32_t id, bool live, uint32_t reason);
    // The local domain of the router's root; null without one.
    CXDomain* GetLocalDomainOfRoot() const;
    void ComputeClockOffset(const CDiscoMsg& received);
    void LogRouterFaultForEmergencyTest(const CXMsg& msg);
    void HandleGroupConfiguration(CXMsg& msg, bool logMissing);
    // The children's queue threads end before the children go.
    void StopChildThreads();
    // Copies the record and its single words into the published copies.
    void PublishRecord();

    int m_LogicChanged = 0;
    // The flags, the integrity count, the clock offset and the router time are
    // set by the discovery and transport threads and read by any thread.
    std::atomic<uint32_t> m_RouterFlags{0};
    std::vector<uint32_t> m_ReferencedGroups;
    std::unique_ptr<IRouterSocket> m_pTCPSocket;
    std::vector<uint32_t> MyGroups;
    std::vector<uint32_t> LostGroups;
    std::atomic<int> m_Integrity{0};
    int m_SimulationCountdown = 0;
    std::atomic<int> m_RouterClockOffset{0};
    std::atomic<uint32_t> m_RouterTime{0};
    std::atomic<uint32_t> m_TouchedCount{0};
    PingResult m_PingResult;
    // The announcement cycle over MyGroups.
    uint32_t MyGroupIdxTx = 0;
    uint32_t GroupTxIt = 0;
    // 2 once a group validation is asked for; read under the node lock.
    uint32_t m_GroupsNeedValidation = 0;
    uint32_t m_GroupTxCountdown = 0;
    // The published copies: the addresses as stored (network order), the others in host order.
    std::atomic<uint32_t> m_PublishedAddress{0};
    std::atomic<uint32_t> m_PublishedClusterMask{0};
    std::atomic<uint32_t> m_PublishedDiscoFlags{0};
    std::atomic<uint32_t> m_PublishedSerial{0};
    std::atomic<uint32_t> m_PublishedRouterId{0};
    mutable std::mutex m_PublishedRecordLock;
    CDiscoMsg m_PublishedRecord; // under m_PublishedRecordLock
};

// Registers the router node's constructor in the factory for the router kinds
// (3, 8 and 9); it builds routers from router product records only.
void RegisterRouterNodeClass(CNodeFactory& factory);

// The process-wide local node: built on first use with sub-family 8 when the
// start-up mode word is 0, else 9. On that first use it installs the local
// node's answers of the node core (its address word, whether it is live).
CXDomain& GetLocalNode();
