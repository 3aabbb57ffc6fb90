#pragma once
// CSysXRoot: the root of one workgroup's node tree. Its children are the real
// routers in address order; beside them it keeps the local domain (the router
// node that stands for this computer or for the design's own settings), the
// virtual routers, the workgroup node and the history logs. Every message that
// enters the tree from outside a node goes through SendInternal, which decides
// which routers, which children and whether the local domain receive it.
//
// Two threads serve a started root: its queue thread (the CXQueue part) and
// the "Root" thread, which waits on the seven root events, drains the root
// message queue and wakes at least every 5 s for the emergency-test check.
//
// The virtual operations CSysXRoot adds are declared in their fixed order; do
// not reorder them or insert others in between.
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <utility>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <pthread.h>

#include "model/queue/MsgQ.h"
#include "foundation/IPv4.h"
#include "model/SortedNodeVector.h"
#include "platform/Event.h"
#include "system/RootServices.h"
#include "model/queue/XQueue.h"

class CDiagnosticReader;
class CWorkgroup;
class CXDomain;
class CWin32FileMngr;
struct SystemStats;

class CSysXRoot : public CXQueue {
public:
    // The "Root" thread's events, by index.
    enum RootEvent : uint32_t {
        RE_PopulateDB = 0,
        RE_DeleteDB = 1,
        RE_PostCachingProcessing = 2,
        RE_RestartDisco = 3,
        RE_MessageReady = 4,
        RE_ThreadExit = 5,
        RE_CalculateTimeout = 6
    };
    static constexpr uint32_t kRootEventCount = 7;
    static constexpr uint16_t kDesignQueueSize = 4096;
    static constexpr uint16_t kTransportQueueSize = 32768;
    static constexpr uint16_t kRootQueueInitialSize = 2048;
    static constexpr uint16_t kRootQueueSize = 32768;
    static constexpr uint32_t kRootNodeId = 0xFFFFFFFE;
    // A router's RouterId: the low 24 bits of its address in host order.
    static constexpr uint32_t kRouterIdMask = 0x00FFFFFF;
    static constexpr uint32_t kRootThreadWaitMs = 5000;
    // The "Root" thread runs at the highest priority (THREAD_PRIORITY_HIGHEST).
    static constexpr int32_t kRootThreadPriority = 2;
    static constexpr uint32_t kDefaultCachingLatch = 20;
    // Observer notification bits of the registry and the logs.
    static constexpr uint32_t ONT_AddNode = 0x40;
    static constexpr uint32_t ONT_RemoveNode = 0x80;
    static constexpr uint32_t ONT_LastScene = 0x200;
    static constexpr uint32_t ONT_Chat = 0x1000;

    struct ChatMessage {
        std::string text;
        // The sending router, when it is one of this root's; null for a PC.
        CXDomain* router;
        // The sender's address (host order), as the message gave it.
        uint32_t from;
    };

    // The design form: an empty workgroup node; the root's own queue holds 4096 messages.
    CSysXRoot(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    // The transport form: the workgroup node is a copy of the given one; the
    // root's own queue holds 32768 messages.
    CSysXRoot(const CProductId& productId, uint32_t id, const CEntity* productInfo, const CWorkgroup& workgroup);
    ~CSysXRoot() override;

    // ---- CXNode, CXParent and CXQueue operations the root overrides ---------------
    void DestructorHelper() override { DestructorHelper(false); }
    size_t GetMemorySize() const override;
    void KillThreadAndEvents() override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    bool IsVirtualRouter() const override { return true; }
    bool IsOnlineHardware() const override { return false; }
    uint32_t GetMaxChildren() const override { return 0xFFFFFFFF; }
    // The local domain's count (unless withoutLocal) and every router's.
    uint32_t GetDescendantCount(bool withoutLocal) const override;
    CXNode* GetDesignRoot() const override;
    void SetDefaults(uint32_t flags) override;
    void DeleteChildren(uint32_t reason) override;
    bool SupportsHistory() const override { return true; }
    void GetGroupCount(uint32_t& count) const override { count = 0; }
    void BuildGroupAssociations() override;
    bool RemoveGroup(uint32_t group) override;
    CXNode* GetFirstNodeFromGroup(uint32_t group, uint32_t subFamily) override;
    std::string GetAddressPrefix() const override;
    bool IsRouterOrRoot() const override { return true; }
    bool MatchesSearchText(const std::string& text) const override;
    bool IsSelectable() const override { return false; }
    bool GetToolTipText(bool brief, std::string& out) const override;
    std::string GetTypeName() const override;
    std::string GetFullName() const override;
    CXNode* FindHistoryLog() const override;
    void Save(IRecordWriter* fileManager) override;
    // The steps after the last record of a design file.
    void LoadFinished() override;
    // A router the user inserts into a design also gets the lines of its
    // product, which its own creation makes only where this program runs the
    // router; a copy into the upload tree takes its source's lines instead.
    CXNode* InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description) override;
    bool IsEmpty() const override { return GetChildCount() == 0; }
    void SetContextWord(uint32_t word) override { m_ContextWord = word; }
    void GetContextWord(uint32_t& word) const override { word = m_ContextWord; }
    void ClearBuildingFlag() override { SetFlag(Building, false); }
    // Routers are numbered by their RouterId as it stands: no offset is added.
    uint32_t GetAddressDisplayBase() const override { return 0; }
    void StartThreads(int32_t priority) override;
    bool SendInternal(CXMsg& msg) override { return SendInternal(msg, true); }
    bool DeleteChildUsingIndex(uint32_t address, uint32_t reason) override;
    bool IsBrowseMessage(const CXMsg& msg) const override;
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    void MyCreateThread(int32_t priority) override;
    void CreateEvents() override;

    // ---- The operations CSysXRoot adds to the virtual interface, in order -----------
    // Two slots that answer null and that no class overrides; they keep the
    // place of the operations after them.
    virtual CXNode* FirstReservedSlot() { return nullptr; }
    virtual CXNode* SecondReservedSlot() { return nullptr; }
    // The transport runs its time-outs here.
    virtual void ServiceTimeouts() {}
    // The transport creates its sockets and threads here.
    virtual void Create() {}
    virtual bool ClusterExists(IPv4 clusterId, bool skipMissing);
    // Adds (or retires) the cluster in the local domain's record of the group
    // and in every router's record of it; true when something changed (when
    // retiring, also when the design has no such record). force marks the
    // record's cluster set changed even when the cluster was already in it.
    virtual bool UpdateSystemClusterGroupMembership(uint32_t group, IPv4 clusterId, bool add, bool markChanged,
                                                    bool force);
    virtual bool IsWorkgroupMember(uint32_t group, IPv4 clusterId) const;
    // Whether some router of the cluster has a child in the group.
    virtual bool IsClusterInGroup(uint32_t group, IPv4 clusterId);
    // Every router that is not missing follows the sequence's links.
    virtual void UpdateLRMsForSequence(const EventLinkSequence& sequence);
    virtual void UpdateHardwareEx(bool updateTimeStamp, bool updateVersions);
    // Kept for whoever wants it; nothing in the system reads it.
    virtual void SetRootText(const std::string& text) { m_RootText = text; }
    virtual uint32_t GetRootKind() const { return 9; }
    // Replaces the local domain by a new node of sub-family kind with the
    // address's RouterId as its id; null (and no local domain) on failure.
    virtual CXDomain* RecreateDesignRoot(IPv4 address, uint32_t kind);
    // Queues a copy of the message on the root message queue and wakes the "Root" thread.
    virtual void QueueMessage(const CXMsg& msg);
    // The first router, in child order, that is not missing and whose
    // discovery integrity is above 3; null when there is none.
    virtual CXNode* GetFirstReachableRouter();
    // ---- End of the operations CSysXRoot adds -------------------------------------------

    // The tear-down; the destructor's form keeps the queue part for the base.
    void DestructorHelper(bool fromDestructor);
    // Routing of one message into the tree (see the file comment); true when
    // the tree took it, false when it went only to the root or the local domain.
    bool SendInternal(CXMsg& msg, bool log);
    // The commands 119 to 122; true when it took the message.
    bool GroupConfigProcessing(CXMsg& msg);
    void LogToHistory(CXMsg& msg);
    void DoCachingProcessing(CXMsg& msg);
    void FinishCaching();
    void FinishedCachingProgress();
    // The shell saves a backup copy of the application root with the suffix
    // (its file manager lives above this library); without it no copy is made.
    using BackupCopySaver = std::function<void(const std::string& suffix)>;
    static void SetBackupCopySaver(BackupCopySaver saver);
    // "Preferences" bit: a copy of the system is saved as caching ends.
    static constexpr uint32_t kPrefBackupOnGoingOnline = 0x100000;

    // The local domain's built-in schedules and routing entries, each made
    // where it is missing; nothing for a live local domain. They are no edit
    // of the design: the building flag stays as it was. Made before the
    // containers' threads start and again before a load finishes, so that a
    // save never depends on how far those threads have come.
    void CreateDefaultLogic();

    // ---- The router registry ---------------------------------------------------------
    bool AddDomain(CXDomain* router, CNodeVector* vector);
    bool AddRouter(CXDomain* router);
    bool RemoveDomain(CXDomain* router, CNodeVector* vector);
    bool RemoveRouter(CXDomain* router);
    // By the RouterId of the address: the virtual routers first, then the
    // children; else the local domain when it has that very address.
    CXDomain* GetDomain(IPv4 address) const;
    CXDomain* GetDomainByUniqueId(uint32_t serial, const CNodeVector* vector) const;
    CXDomain* GetDomainBySerial(uint32_t serial) const;
    void DeleteDomains(CNodeVector* vector);

    // ---- Clusters --------------------------------------------------------------------
    // The cluster's primary and secondary master as routers of the child list
    // (as discovery records them); null when unknown or not a child.
    CXDomain* GetPrimaryMaster(IPv4 clusterKey) const;
    CXDomain* GetSecondaryMaster(IPv4 clusterKey) const;
    // The routers of the cluster, primary to secondary master inclusive, in child order.
    std::vector<CXDomain*> GetClusterRouters(IPv4 clusterKey) const;
    void CopyRouterMembersFromClusterSibling(IPv4 address, uint32_t group, CXNode* target);
    void RemoveRouterFromClusterGroups(CXDomain* router, uint32_t group, bool removeEmpty);
    void AddRouterToClusterGroups(CXDomain* router, CXNode* group, uint32_t flag);
    void RetireClusterFromGroupInAllRouters(uint32_t group, IPv4 clusterId, uint32_t flag);
    void AddClusterToGroupInAllRouters(uint32_t group, IPv4 clusterId, uint32_t flag);

    // ---- Accessors -----------------------------------------------------------------------
    CXDomain* GetLocalDomain() const { return m_pLocalDomain; }
    // Sets the local domain; the root owns it unless it is the process-wide
    // local node (owned is false then).
    void SetLocalDomain(CXDomain* domain, bool owned);
    CWorkgroup& GetWorkgroup() const { return *m_pWorkgroup; }
    CSortedNodeVector& GetVirtualRouters() { return *m_Routers; }
    // The routers of the child list, in child order.
    std::vector<CXDomain*> GetRouters() const;
    uint32_t GetCachedReplyCount() const { return m_CachedReplyCount; }
    int64_t GetPendingReplyCount() const { return m_PendingReplyCount; }
    void AddPendingReplies(int64_t n) { m_PendingReplyCount += n; }
    uint32_t GetCachingLatch() const { return m_CachingLatch; }
    void SetCachingLatch(uint32_t latch) { m_CachingLatch = latch; }
    const std::list<ChatMessage>& GetChatMessages() const { return m_ChatMessages; }
    // Empties the queue; under the global lock and the root's lock.
    std::list<ChatMessage> TakeChatMessages() { return std::exchange(m_ChatMessages, {}); }
    uint32_t GetLastScene() const { return m_LastScene; }
    bool GetLastSceneFlag() const { return m_LastSceneFlag != 0; }
    void ClearLastSceneFlag() { m_LastSceneFlag = 0; }
    bool IsFileRootSeen() const { return m_bFileRootSeen != 0; }
    bool HasRootThread() const;
    size_t GetRootQueueCount() const { return m_RootMsgQ.GetCount(); }
    uint32_t GetRootQueueCapacity() const { return m_RootMsgQ.GetCapacity(); }
    IRootLog* GetSceneEventLog() const { return m_pSceneEventLog.get(); }
    IRootLog* GetEmergencyLog() const { return m_pEmergencyLog.get(); }
    IRootLog* GetHistoryLog() const { return m_pHistoryLog.get(); }
    bool SetRootEvent(uint32_t n);
    bool ResetRootEvent(uint32_t n);

    void CreateLogs(const std::string& name);
    void DeleteLogs();

    // The process-wide count of the routers that are present (the router
    // nodes keep it as routers go missing and come back).
    uint32_t GetRouterCount() const;
    static uint16_t GetPresentRouterCount();
    static void SetPresentRouterCount(uint16_t count);

    // The RouterId of an address.
    static uint32_t RouterIdOf(IPv4 address) { return address.Get() & kRouterIdMask; }

    // ---- Design side: upload, caching, applied edits, copying and lookups --------------
    // What these operations need of subsystems built later (the logic
    // containers, the group and logic distribution, the router's logic share,
    // the keyboard). Each installs its part; until then a step without its
    // hook is skipped.
    struct DesignServices {
        // The routing-entry container's group-sequence state, and the
        // condition-group state of a routing-entry or schedule container
        // (0 unchanged, 1 changed, 2 to recompute).
        uint32_t (*groupSequenceState)(const CXNode* routings) = nullptr;
        uint32_t (*conditionGroupState)(const CXNode* container) = nullptr;
        void (*rebuildTriggerMaps)(CXNode* routings) = nullptr;
        void (*rebuildScheduleMap)(CXNode* scheduler) = nullptr;
        // Clears the warnings-refresh flag and the flag beside it; whether it was set.
        bool (*takeWarningsRefresh)(CXNode* routings) = nullptr;
        void (*updateEventWarnings)(CXNode* routings) = nullptr;
        // Whether the Shift key is held at this moment.
        bool (*isShiftKeyDown)() = nullptr;
    };
    static void SetDesignServices(const DesignServices& services);
    static const DesignServices& GetDesignServices();

    // The user profile entry of the pause before each router of an upload, in ms.
    static constexpr const char* kUploadPauseKey = "Upload Router Pause";

    bool Upload(bool live) override;
    bool UploadChildren(uint32_t arg) override;
    bool UploadCreate(void* window) override;
    // The root always takes part in an upload: it holds the routers.
    bool IsUploadable() const override { return true; }
    bool AreAllChildrenHappilyMatched() const override;
    void RestoreMatch(CXNode* root) override;
    // Pairs the two roots (the names must agree, or the user say yes), then
    // their local domains and logic containers; both end in state 7.
    bool MatchWith(CXNode* node, bool clearFirst = true, void* window = nullptr) override;
    // Matches the other root's local domain with this one's and merges the
    // match states of their logic containers.
    void MatchLocalDomains(CSysXRoot* other);
    void PushNodeData(uint16_t mask) override;
    // With presentOnly, only the routers present on the hardware (flag bit 0)
    // are appended; the answer is the number of routers either way.
    using CXParent::GetChildren;
    uint32_t GetChildren(std::vector<CXNode*>& children, bool presentOnly) const;
    void SetCached(bool on) override;
    void SetCachedAllChildren(bool on) override;
    void NotifyAChildHasBeenCached(CXNode* child, CXNode* origin) override;
    // Every router's hash code counts as stale.
    void ResetRouterHashCodeUpToDateState();
    void ClearChildsNodeStatus(uint16_t bits, uint32_t flag) override;
    // A router has been diagnosed as missing; always 0.
    using CXParent::NotifyADomainIsMissing;
    uint32_t NotifyADomainIsMissing(CXDomain* router);
    bool ValidateCRCs(uint32_t context) override;
    bool CheckForDeletion() override;
    // Carries the pending logic and group edits to the routers, then sends
    // the changes; the answer is SystemOptions::HasBit15ForTopUser.
    bool NotifyChangesHaveBeenApplied(bool force);

    void CopyInto(CXNode* other) const override;
    // Converts the legacy tree of a version 4.2x design (a C42xSysXRoot) into
    // this root; the routers converted.
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    uint32_t GetChannels(std::vector<CXNode*>& list, const ChannelFilter& filter, uint32_t statusMask) const override;
    void Simulate(uint32_t kind, uint32_t value) override;
    void SendToAllRouters(CXMsg& msg);
    // A routing entry or schedule goes to the router at the address when it concerns it.
    void AddEventToRouter(IPv4 address, CXNode* node);
    // Address vector: the router's IPv4 address (network order), then
    // subnet + 1, device + 1 and sub-address + 1; a 0 ends the path.
    using AddressVector = std::array<uint32_t, 4>;
    CXNode* FindNodeByAddressVector(const AddressVector& vector) const;
    // The local node's container (for a condition term: its condition) that
    // holds a logic node of that family; null for other nodes.
    CXNode* GetLocalContainerFor(const CXNode* node) const;
    // Lowers the running progress's limit by n (a missing router's outstanding part).
    void ReportCachingProgress(uint32_t n);

    // ---- Root properties ---------------------------------------------------------------
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    // The "Router Count" of the user profile's workgroup entry of the root's
    // workgroup; 0 without the entry or the member.
    uint32_t GetWorkgroupProfileEntry() const;
    // What the transport root's property additions need of the computer and of
    // discovery; unset members find no adapter and start no multicast.
    struct AdapterInterface {
        IPv4 address;
        IPv4 netmask;
        IPv4 gateway;
        std::string macText;
    };
    struct TransportPropertyServices {
        // The computer's interface with that address, with its adapter's MAC text.
        std::function<bool(IPv4 address, AdapterInterface& found)> lookupInterface;
        // Discovery joins the multicast group from the local address.
        std::function<void(IPv4 local, IPv4 multicast)> createMulticast;
    };
    static void SetTransportPropertyServices(TransportPropertyServices services);

    // ---- Diagnostics data, statistics and export (SysXRoot_diagnostics.cpp)
    // The routers' problem records, then the root's checks of the local
    // domain's conditions against the inputs of the workgroup (request bits
    // 0x10, 0x400, 0x800, and 0x1000 only together with 0x800), then with bit 8
    // the local domain's routing-entry container's records.
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override;
    // The root and its routers, then the local domain.
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    // With selection bit 2 (value 4) the routers are appended after the subtree's nodes.
    void CollectForReport(std::vector<GroupingRecord>& list, uint32_t flags) override;
    // Forwards under the global lock: the report asks without holding it.
    void CheckEmergencyTestTimes(std::vector<EmergencyReportEntry>& list, uint32_t options) override;
    // Adds the routers' counts to the record, then stores the circular
    // condition references (with the names of those whose first condition is
    // still there) and the forwarding problems of the local domain's logic.
    void GetSystemStats(SystemStats& stats);
    // The whole system as a folder tree: one folder below the base folder,
    // named after the root (made safe as one entry of a path), holding the
    // root's records file, the local domain's tree and each router's tree.
    void ExportToFileSystem(const std::string& folder) override;
    // A text file of the routers for scripting: a "# " heading line with the
    // root's name and router count, then one line per router. An existing file
    // is replaced; nothing is written when the file cannot be created.
    void TraceRouterList(const std::string& path) const;
    // The derived sequence data of the local domain's logic, then every
    // router's condition groups.
    void RecalculateSequences();
    // What these operations need of the later subsystems (the DALI subnets,
    // the keys, the condition and routing-entry containers); each installs its
    // part, and until then a step without its hook finds nothing or does nothing.
    struct DiagnosticsServices {
        // A DALI subnet appends the inputs of its input units (device kinds 136 to 138).
        void (*collectInputUnitData)(CXNode* subnet, std::vector<CXNode*>& inputs) = nullptr;
        // Whether no other input of the list reports to the input's group with its polling input.
        bool (*isGroupAndPollingInputUnique)(const std::vector<CXNode*>& inputs, const CXNode* input) = nullptr;
        // Every circle of condition references of the container, each as its
        // conditions in walk order, the first the one it starts from.
        void (*findCircularReferences)(CXNode* conditions, std::vector<std::vector<CXNode*>>& paths) = nullptr;
        // A circle's text: its conditions' names joined by " --> ".
        std::string (*circularPathText)(CXNode* conditions, const std::vector<CXNode*>& path) = nullptr;
        // (condition, mismatching item) for each condition whose input terms do not fit the inputs.
        void (*checkInputConditionMismatch)(CXNode* conditions, const std::vector<CXNode*>& inputs,
                                            std::vector<std::pair<CXNode*, CXNode*>>& mismatches) = nullptr;
        // The conditions whose input terms have no input source and group among the inputs.
        void (*getConditionsWithoutInputSource)(CXNode* conditions, const std::vector<CXNode*>& inputs,
                                                std::vector<CXNode*>& conditionsFound) = nullptr;
        // The problem records of the routing-entry container's forwarding chains (logged as well).
        void (*traceForwardEventEntries)(CXNode* routings, std::vector<DiagnosticsRecord>& records) = nullptr;
        // The routing-entry container recalculates all its sequences.
        void (*calculateEventSequences)(CXNode* routings) = nullptr;
        // A routing-entry or schedule container rebuilds its routing data.
        void (*rebuildRoutingData)(CXNode* container) = nullptr;
    };
    static void SetDiagnosticsServices(const DiagnosticsServices& services);
    static const DiagnosticsServices& GetDiagnosticsServices();

    // ---- Emergency-test check (SysXRoot_emergency.cpp)
    // One line of an emergency report: a device and its result word, of which
    // the root reads bit 2 (the test is still pending) and bit 4 (the line is
    // about the duration test; clear, the function test).
    struct EmergencyReportItem {
        CXNode* node = nullptr;
        uint32_t result = 0;
    };
    // Appends the report lines of the emergency devices below the root for the
    // query options. The emergency devices install it; until then a report is empty.
    using EmergencyReportCollector = void (*)(CSysXRoot& root, uint32_t options,
                                              std::vector<EmergencyReportItem>& report);
    static void SetEmergencyReportCollector(EmergencyReportCollector collector);
    // Pending tests, function and duration tests, no age window for either,
    // and the devices that hold no result yet.
    static constexpr uint32_t kEmergencyReportOptions = 0x309C;
    static constexpr uint32_t kFunctionTestCheckDelayMs = 180 * 1000;
    static constexpr uint32_t kDurationTestCheckDelayMs = 51840 * 1000;
    static constexpr uint32_t kShortTestCheckDelayMs = 10 * 1000;
    // A test start was logged (SysXStartEmergencyFT, else the duration test):
    // schedules the check of its kind and wakes the "Root" thread.
    void StartEmergencyCheckTimeout(uint32_t command);
    // Run by the "Root" thread at each time-out of its wait: when a check has
    // fallen due, the emergency log gets a line for every device not tested
    // and every test still pending.
    void DoEmergencyTestCheck();

    // ---- Masters and address changes (SysXRoot_masters.cpp)
    // The routers of the cluster range get the key's masters from discovery
    // into their records; offline roots only.
    void AddSubNodeRecalculateOfflineMasters(IPv4 clusterKey);
    // After a router has left the child list: the masters of its cluster follow.
    void RemoveSubNodeRecalculateMasters(IPv4 address);
    // Offline: the lowest and the highest remaining member of the cluster
    // become its masters, in discovery and in every member's record.
    void RemoveSubNodeRecalculateOfflineMasters(IPv4 clusterKey);
    // Moves a router of the child list from the old address to the new one,
    // its cluster and router memberships of groups with it; false, with
    // nothing changed, when it is not the child at the old address or another
    // router holds the new RouterId.
    bool ChangeRouterIPv4(CXDomain* router, IPv4 address, IPv4 old);
    // Addresses as host-order numbers: the router at b moves to c (unless c is
    // a), then the router at a moves to b.
    void SwapNodeIDs(uint32_t a, uint32_t b, uint32_t c) override;

    // ---- Logic conflicts and common router settings (SysXRoot_conflicts.cpp)
    // Whether a design routing entry, the schedule container or a schedule,
    // or a design condition holds versions (differing router copies).
    bool HasLogicConflicts();
    // Resolves every design node with versions in favour of its newest copy;
    // the root's observers hear of it when something was resolved.
    void FixLogicConflicts();
    // The router copy of the condition with the greatest latest time stamp
    // (the first such router wins ties); the output stays as the caller set
    // it when no router holds a copy with a stamp.
    void GetMostRecentVersion(uint32_t conditionId, CXNode*& newest);
    // Makes DiscoFlags bits 3 and 12 agree on all routers, taking them from
    // the newest router that disagreed; true when they disagreed.
    bool ValidateRouterCommonSettings();

    // ---- Clusters and condition groups (SysXRoot_clusters.cpp)
    // One set of cluster members that some holders of a group have; the
    // address 0.0.0.0 among the routers stands for the design.
    struct GroupClusterVariant {
        std::vector<IPv4> routers;
        std::vector<uint32_t> clusterMembers; // stored values (network order), as the set keeps them
    };
    using GroupClusterVariants = std::vector<GroupClusterVariant>;
    // The router member ids of the routers of the cluster, in router order.
    std::vector<uint32_t> GetClusterMembers(IPv4 clusterId) const;
    // The cluster id of the first (the last) router; 0.0.0.0 without routers.
    IPv4 GetSystemCluster() const;
    IPv4 GetLastRouterCluster() const;
    // Empties the list, then appends every router's node id in router order.
    void GetListOfRouterIDs(std::vector<uint32_t>& ids) const;
    // Every router's member id goes into its cluster siblings' records of its groups.
    void AddSiblingGroups();
    void CleanUpNonSiblingMembers() override;
    using CXParent::CleanNonExistantClusters;
    void CleanNonExistantClusters(const std::vector<uint32_t>& clusters, bool markChanged);
    // Fills the variant map; true when no group is held with two cluster sets.
    bool ValidateGroupsClusterMembers();
    void ValidateGroupClusterMembers(uint32_t group);
    // The inconsistent groups' routers take the design's cluster members; true when any did.
    bool EnsureClusterMemberships();
    bool CheckAndRepairClusterMemberships(bool repair);
    // The inconsistent groups' names joined by ", "; their number.
    uint32_t GetInconsistentGroupsText(std::string& text) const;
    bool HasGroupClusterConflict(uint32_t group) const;
    void ClearNodeMap();
    bool IsNodeMapEmpty() const { return m_mGroupClusterMembership.empty(); }
    // The group's variants; an empty list is made for a group without any.
    GroupClusterVariants& LookupNodeMap(uint32_t group);
    // Recomputes the groups the routers' conditions and sequences make them members of.
    void CleanGroups();
    void RemoveRoutersFromConditionGroups();
    void RemoveRoutersFromSequenceGroups();
    void AddRoutersToConditionGroups();
    // Waits, holding no lock, while the root's queue is more than a quarter full.
    void AddRoutersToSequenceGroups();
    void CalculateRoutersConditionGroups();
    void RemoveRoutersFromEventBaseConditionGroups(const std::vector<GroupLinkRecord>& links);
    void AddRoutersToEventBaseConditionGroups(const std::vector<GroupLinkRecord>& links);
    // 2 when a present router's logic changed so that its condition groups
    // are to be recomputed with removal, else 1 when one changed, else 0.
    uint32_t AreRoutersConditionsGroupsChanged() const;
    // The user profile's "Max Sequence Depth" (default 2), read once.
    static uint32_t GetMaxSequenceDepth();

    // ---- Distribution of logic to routers (SysXRoot_distribution.cpp)
    void AddRoutingEntryToRouters(CXNode* entry);
    void DistributeRoutingEntry(CXNode* entry);
    void CleanRoutingEntries();
    void CleanSchedules();
    void CleanConditions();
    void CleanAllLogic();
    void AddRoutingEntriesToRouter(CXDomain* router);
    void AddSchedulesToRouter(CXDomain* router);
    void AddConditionsToRouter(CXDomain* router);
    void AddLogicToRouter(CXDomain* router);
    void AddRoutingEntriesToAllRouters();
    void AddSchedulesToAllRouters();
    void AddConditionsToAllRouters();
    void AddLogicToAllRouters();
    void CollectRoutersOfChangedGroups();
    void AddRoutingEntriesToRouters();
    void AddSchedulesToRouters();
    void AddConditionsToRouters();
    void AddLogicToRouters();
    void CopyAllRoutingEntriesToAllRouters();
    void CopyAllSchedulesToAllRouters();
    void CopyAllConditionsToAllRouters();
    void CopyAllRoutingEntriesToRouter(CXDomain* router);
    void CopyAllSchedulesToRouter(CXDomain* router);
    void CopyAllConditionsToRouter(CXDomain* router);
    void PruneRoutingEntries();
    void PruneSchedules();
    void PruneConditions();
    void PruneAllLogic();
    void PruneRoutingEntriesFromRouters();
    void PruneSchedulesFromRouters();
    void PruneConditionsFromRouters();
    void PruneChangedLogic();
    void AddRoutingEntryToRouterIfMissing(CXDomain* router, CXNode* entry);
    void WakeUpAllRouterThreads();
    void RestartTransport();

    // ---- Group validation and repair (SysXRoot_groups.cpp)
    // Checks every router's group records against the groups the routers'
    // subnets use, and with bRepair mends them (a second pass checks the
    // mended design); the number of problems found in all passes.
    int ValidateAndRepairGroups(bool bRepair);
    // Deletes, in the local domain and every router, each group record that
    // no node of the local domain uses.
    void DeleteEmptyGroups();

protected:
    // The transport root's additions (network identity of this computer, the
    // common router settings); its GetProperty and SetProperty overrides call
    // the design root's operation first and hand its result in here.
    uint32_t GetTransportProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first,
                                  uint32_t designResult);
    uint32_t SetTransportProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor,
                                  uint32_t designResult);
    // ---- End of the root properties ---------------------------------------------------

private:
    // Steps 1 of NotifyChangesHaveBeenApplied; the caller holds the global lock.
    void ApplyPendingLogicChanges(bool force);
    // The routers one by one under both locks, paced and counted (uploads).
    void ForEachRouterPaced(uint32_t progressKind, const char* hint, const std::function<void(CXNode* child)>& step);

    void InitRoot();
    // While the root is live, waits in 10 ms steps until its queue is no more
    // than a quarter full; never while the calling thread holds the global
    // or the root lock (false then, at once).
    bool WaitForQueueRoom();
    // Lets a local domain that the root does not own go without leaving it pointing here.
    void ReleaseLocalNode(CXDomain* node);
    static void* RootThreadEntry(void* self);
    void ThreadProcRoot();
    void PostCachingProcessing();
    // Discovery's sockets again on the local node's address and multicast group.
    void RestartDiscovery();
    // The process-wide local node's record says offline and goes out at once.
    static void AnnounceLocalNodeOffline(CXDomain& local);
    // Byte 252 of the local node's discovery record.
    void SetLocalNodeTolerance(uint32_t tolerance);
    // The address whose RouterId is given, completed with the first octet of
    // the first router's address (of the process-wide local node's without one).
    IPv4 CompleteRouterAddress(uint32_t routerId) const;
    void DeliverGroupMessage(CXMsg& msg, uint32_t group);
    void DeliverToRouters(CXMsg& msg, CXDomain* first, CXDomain* last);
    CXNode* LocalGroupsContainer() const;
    // Runs the change on the group record of that number in every router that has one.
    void ForGroupInAllRouters(uint32_t group, const std::function<void(CXNode* record)>& change);

    std::array<std::unique_ptr<platform::Event>, kRootEventCount> m_hRootEvents;
    mutable std::mutex m_RootEventsLock;
    uint32_t m_CachedReplyCount = 0;
    int64_t m_PendingReplyCount = 0;
    uint32_t m_CachingLatch = 0;
    std::list<ChatMessage> m_ChatMessages;
    std::vector<uint32_t> m_DesignWords;
    std::unique_ptr<CWorkgroup> m_pWorkgroup;
    // Replaced by an empty one to forget the virtual routers without touching them.
    std::unique_ptr<CSortedNodeVector> m_Routers = std::make_unique<CSortedNodeVector>();
    uint8_t m_bFileRootSeen = 0;
    CXDomain* m_pLocalDomain = nullptr;
    bool m_bOwnsLocalDomain = true;
    CMsgQ m_RootMsgQ{kRootQueueInitialSize};
    uint32_t m_ContextWord = 0;
    std::unique_ptr<IRootLog> m_pHistoryLog;
    std::unique_ptr<IRootLog> m_pSceneEventLog;
    std::unique_ptr<IRootLog> m_pEmergencyLog;
    CDiagnosticReader* m_pDiagnosticsReader = nullptr;
    uint32_t m_LastScene = 0xFFFFFFFF;
    uint8_t m_LastSceneFlag = 0;
    pthread_t m_hRootThread{};
    bool m_bHaveRootThread = false;
    platform::Event m_RootThreadEnded{true, false};
    std::map<uint32_t, GroupClusterVariants> m_mGroupClusterMembership;
    std::string m_RootText;

    // The root message queue reaches the root through this.
    class RootQueueOwner : public CMsgQOwner {
    public:
        explicit RootQueueOwner(CSysXRoot& root) : m_Root(root) {}
        void MessageFromQ(CXMsg& msg, uint8_t* context) override { m_Root.MessageFromQ(msg, context); }
        CCSLock* GetQueueNodeLock() const override { return m_Root.GetLock(); }
        std::string GetQueueOwnerName() const override { return "Root"; }
        uint32_t GetQueueOwnerNumber() const override { return m_Root.GetID(); }

    private:
        CSysXRoot& m_Root;
    };
    RootQueueOwner m_RootQueueOwner{*this};

    // ---- State of the emergency-test check
    // A scheduled check: its tick and whether one is set at all (any tick,
    // 0 among them, can be a due time).
    struct EmergencyCheckTime {
        uint32_t due = 0;
        bool armed = false;
    };
    // Start times are logged on whichever thread delivers the message; the
    // "Root" thread runs the check.
    mutable std::mutex m_EmergencyTimesLock;
    EmergencyCheckTime m_TfirstFTcheck;
    EmergencyCheckTime m_TrecheckFT;
    EmergencyCheckTime m_TfirstDTcheck;
    EmergencyCheckTime m_TrecheckDT;
};

// A node's roots are system roots: the node core holds them as nodes.
inline CSysXRoot* CXNode::GetRoot() const
{
    return static_cast<CSysXRoot*>(m_pRoot);
}

inline CSysXRoot* CXNode::GetSystemRoot() const
{
    return static_cast<CSysXRoot*>(m_pSystemRoot);
}
