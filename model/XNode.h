#pragma once
// CXNode: the base of every element of the installation model (roots, routers,
// subnets, devices, keys, groups, logic entries, log nodes). A node has its id,
// its flag word, its field store (sixteen numbered fields in network byte
// order), its variable-length fields, its observer subject and its links into
// the tree; it acts only through system messages.
//
// The virtual operations are declared in one fixed order that every node class
// of the family shares (CXTNode and CXParent extend the list). Do not reorder
// them or insert new ones in between: add new ones only where a later class
// extends the list. The design-side operations live in XNode_w.cpp.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/fwd.h>

#include "model/NodeID.h"
#include "model/SysXMsg.h"

class CCSLock;
class CExLock;
class CObserver;
class CSubject;
class CXMsg;
class CXParent;
class CSysXRoot;
class CVarLenFields;
class Cu32xMemb;
class NodeData;
class CEntity;
class CProductId;
class IRecordWriter;
class CNodeVector;
struct ChannelFilter;
struct SetFieldResult;

// Types of later subsystems that some operations take; they are declared where
// those subsystems define them.
class CPropertyList;      // a property list of the properties view
class CPropertyItem;      // one item of such a list
struct PropertyDescriptor; // the descriptor of a property id
struct PropsItemState;     // one entry of a show-hide vector
using ShowHideVector = std::vector<PropsItemState>;
class BrenikNetMsg;        // a text-protocol query
class C42xNode;            // a node of a version 4.2x design
struct DiagnosticsRecord;  // a record of the diagnostics report
struct GroupingRecord;     // a record of the grouping report
struct EmergencyReportEntry; // a line of the emergency report
class SupportedProperties;

// What a version copy of a node stands for in its node's version list: how
// many equivalent copies were merged into it and the routers that sent it.
struct NodeVersionEntry {
    uint16_t count = 0;
    std::vector<uint32_t> origins; // router addresses, network order
};

// A node's device reference (a text reference and its numbers), built on demand.
struct DeviceReferenceRecord {
    char text[50] = {};
    std::vector<uint32_t> numbers;
};

// One per-view data record of a node.
struct NodeViewData {
    const void* view = nullptr;
    uint32_t data = 0;
};

class CXNode : public CNodeID {
public:
    // Bits of the flag word.
    enum : uint32_t {
        Discovered = 0x1,
        Live = 0x2,
        Design = 0x4,
        LoadDevice = 0x10,
        SceneLevelsUnchanged = 0x20, // a write of a device's scene levels (field 4) clears it
        ToBeSaved = 0x40,
        Modified = 0x80,
        MarkedUnused = 0x100,
        UnderConstruction = 0x200,
        VersionsShown = 0x1000,
        Cached = 0x4000,
        DataRequested = 0x8000,
        CachedAllChildren = 0x10000,
        AllChildrenRequested = 0x20000,
        CRCValid = 0x40000,
        UnreadFlag = 0x80000, // kept by SetUnreadFlag; no operation reads it
        CRCReceived = 0x100000,
        Building = 0x400000,
        DesignOnly = 0x800000,
        Parent = 0x2000000,
        TemporaryNode = 0x4000000,
        RepeatRequest = 0x8000000,
        RequestSyncVerifyFlag = 0x10000000, // named apart from the operation RequestSyncVerify
        SyncVerified = 0x20000000,
        InSync = 0x40000000,
        NeverSet = 0x80000000
    };
    // The flag word after construction.
    static constexpr uint32_t kInitialFlags = 0xE0044000;
    // Family and sub-family values that mean "none".
    static constexpr uint32_t kNoFamily = 27;
    static constexpr uint32_t kNoSubFamily = 161;
    // The data word argument of SendToMe and SendToMyChildren that means "none".
    static constexpr uint32_t kNoDataWord = 0xFFFFFFFF;

    CXNode(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    CXNode(const CXNode&) = delete;
    CXNode& operator=(const CXNode&) = delete;

    // ---- The virtual interface, in its fixed order --------------------------
    bool SetID(uint32_t id) override;
    virtual uint32_t GetEmergencyState() const { return 0; }
    ~CXNode() override;
    virtual void DestructorHelper() {}
    virtual size_t GetMemorySize() const;
    virtual void Assign(const CXNode& other);
    virtual void KillThreadAndEvents() {}
    virtual CCSLock* GetLock() const;
    virtual bool DiffersFrom(const CXNode* /*other*/) const { return false; }
    virtual bool ChecksConflicts() const { return true; }
    virtual void CopyInto(CXNode* /*other*/) const {}
    virtual void ExportToFile(const std::string& folder);
    virtual void ExportToFileSystem(const std::string& folder);
    virtual uint32_t GetAddress() const { return GetID(); }
    virtual bool IsModified() const;
    virtual void ClearModified();
    virtual uint16_t GetDefaultFieldMask() const { return 0xB1FF; }
    virtual uint16_t GetRecordDataSize() const;
    virtual uint16_t GetDataSize() const;
    virtual uint16_t GetRecordFieldMask() const;
    virtual uint16_t GetFieldMask() const;
    virtual uint16_t GetFieldLength(unsigned n) const;
    virtual void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                          uint16_t last = 0xFFFF);
    virtual uint8_t GetFieldChecksum(unsigned n) const;
    virtual void SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify);
    virtual void SetUniqueID(uint32_t low, uint32_t high, bool notify);
    virtual void MessageIn(CXMsg& msg, uint8_t* replyBuffer);
    virtual Cu32xMemb* GetGroupMembership() { return nullptr; }
    virtual const Cu32xMemb* GetGroupMembershipConst() const { return nullptr; }
    virtual bool IsGroupMembershipFull() const { return true; }
    virtual bool IsDataEqual(const CXNode* other) const;
    virtual bool SendToMe(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations,
                          int32_t routerHint = -1);
    virtual bool SendToMyChildren(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations);
    virtual void RequestIdentify(bool on);
    virtual void IdentifyLEDs(bool /*on*/) {}
    virtual uint32_t FilterDestinations(uint32_t destinations) const;
    virtual void SetUnused(uint32_t state);
    virtual bool SaveToFlash();
    virtual bool SendDeleteToRouter();
    // A live node sends all its fields to its router, so the router holds what
    // the design holds before the node goes; false when the node refuses.
    virtual bool SyncToRouter();
    virtual void UpdateHardware(bool updateTimeStamp, bool updateVersions);
    virtual bool IsHandledCommand(uint32_t /*operation*/) const { return false; }
    virtual void PushNodeData(uint16_t mask);
    virtual void ApplyPendingChanges();
    virtual void RefreshCurrentLevel();
    virtual uint32_t GetCurrentLevelField() const;
    // Appends the output channels of the subtree that pass the filter; how many it added.
    virtual uint32_t GetChannels(std::vector<CXNode*>& /*list*/, const ChannelFilter& /*filter*/,
                                 uint32_t /*statusMask*/) const
    {
        return 0;
    }
    virtual bool IsVirtualRouter() const { return false; }
    virtual bool IsPhysicalRouter() const { return false; }
    virtual bool IsGroupsRoot() const { return false; }
    virtual bool IsEnabledNode() const { return true; }
    virtual bool SetToBeSaved();
    virtual void ChildSaved(bool flag);
    virtual bool SupportsExtendedQuery() const { return false; }
    virtual CXNode* Clone() const;
    virtual void SetSceneLevelsUnchanged(bool on) { SetFlag(SceneLevelsUnchanged, on); }
    virtual void SetMissing(bool missing, bool markChanged);
    virtual bool IsSavePending() const;
    virtual void Online(bool on);
    virtual void FieldChanged(uint16_t mask);
    virtual bool CheckForDeletion() { return false; }
    virtual bool IsLive() const { return HasFlag(Live); }
    virtual bool IsLiveAndActive() const;
    virtual bool IsRVoxDevice() const { return false; }
    virtual bool IsDMXDevice() const { return false; }
    virtual bool IsCorvantisDevice() const { return false; }
    virtual bool IsCorvantisWithFascia() const { return false; }
    virtual bool RequestCache();
    virtual bool IsOnlineHardware() const;
    virtual bool SupportsEmergencyTests() const { return false; }
    virtual uint16_t WriteNodeStatus(uint32_t status, uint32_t context);
    virtual uint16_t ClearNodeStatus(uint32_t bits, uint32_t context);
    virtual uint16_t SetNodeStatus(uint32_t bits, uint32_t context);
    virtual void UpdateDerivedStatus(CXNode* node);
    virtual void ChangeNodeStatus(uint32_t bits, bool set, uint32_t context);
    virtual uint32_t GetNodeStatus() const;
    virtual void GetChildrenStatus(uint32_t& out) const { out = 0; }
    virtual bool MarkMissing() { return false; }
    virtual void CacheNodeStatus();
    virtual bool HasNodeStatusChanged();
    virtual void Enable(bool enable, uint32_t context = 0);
    virtual uint16_t BuildAddress(SysXMsg* buffer, bool addChildLevel) const;
    virtual uint16_t BuildAddressEx(SysXMsg* buffer, uint32_t* context, bool addChildLevel) const;
    virtual void BuildFileRecord(SysXMsg* buffer);
    virtual void UpdateAllVersions(CXNode* /*routerNode*/, CXMsg& /*msg*/, uint32_t /*context*/) {}
    // A change of a logic node reaches its twins: the same node in the other
    // routers (leaveOut: the router that already has it) and the local router.
    virtual void SendToOtherRouters(CXNode* leaveOut, CXMsg& msg, bool update);
    virtual void SendToVersionInRouter(CXNode* router, CXMsg& msg, bool update);
    virtual bool RequestSyncVerify();
    virtual bool IsRVoxNode() const { return false; }
    virtual bool IsOperable() const { return true; }
    virtual void NodeStatusChangeUpdates(uint32_t status);
    virtual bool HasSpecialChannel() const { return true; }
    virtual uint32_t GetChildCount() const { return 0; }
    virtual uint32_t GetMaxChildAddress() const { return GetMaxChildren(); }
    virtual uint32_t GetUsableChildCount() const { return GetChildCount(); }
    virtual uint32_t GetFirstChildAddress() const { return 0; }
    virtual uint32_t GetChildAddressLimit() const { return 0; }
    virtual uint32_t GetAuxiliaryCount() const { return 0; }
    virtual uint32_t CountFlaggedChildren() const { return 0; }
    virtual uint32_t GetMaxChildren() const { return 0; }
    virtual uint32_t GetDescendantCount(bool /*ownChildrenToo*/) const { return 0; }
    virtual CXNode* GetNextChild(uint32_t address) const;
    virtual CXNode* GetPrevChild(uint32_t address) const;
    virtual CXNode* GetChild(uint32_t address) const;
    virtual CXNode* GetChildNode(uint32_t address) const;
    virtual uint32_t GetMaxAddress() const { return 0xFFFF; }
    virtual CXNode* GetDesignRoot() const { return nullptr; }
    virtual void SetDefaults(uint32_t /*flags*/) {}
    virtual void CreateChildren() {}
    virtual void DeleteChildrenFast() {}
    virtual void DeleteChildren(uint32_t /*context*/) {}
    virtual bool CanHaveChildren() const { return false; }
    virtual bool CanInsertChildren() const { return true; }
    virtual bool SupportsHistory() const { return false; }
    virtual bool IsCounterOverflowing() const { return false; }
    virtual void UnsupportedOperation() const;
    virtual bool IsDMXSubnet() const { return false; }
    virtual void Associate(CXNode* node);
    virtual void Dissociate(CXNode* node);
    virtual void AddToGroup(uint32_t group, uint32_t context);
    virtual void RefreshGroupMemberships();
    virtual bool IsInGroup(uint32_t group, uint32_t context) const;
    virtual bool IsUngrouped() const;
    virtual bool IsGroup() const;
    virtual void GetGroups(std::vector<uint32_t>& /*list*/) const {}
    virtual void CollectGroupsForRemoval(std::vector<uint32_t>& /*list*/) {}
    virtual void GroupChangedViaCondition(uint32_t /*group*/, uint32_t /*context*/) {}
    virtual void GroupDeleted(uint32_t /*context*/) {}
    virtual void CollectReferencedGroups(std::vector<uint32_t>& /*list*/) const {}
    virtual uint32_t GetGroupLimit() const;
    virtual void GetGroupCount(uint32_t& /*count*/) const {}
    virtual void BuildGroupAssociations() {}
    virtual void GetGroupList(std::vector<uint32_t>& /*list*/) const {}
    virtual void GetGroupsForDisplay(std::vector<uint32_t>& list) const { GetGroups(list); }
    virtual bool SetGroupMember(uint32_t /*group*/, bool /*member*/) { return false; }
    virtual bool IsGroupReferenced(uint32_t /*group*/) const { return false; }
    virtual uint32_t RemoveFromGroup(uint32_t group, uint32_t id, uint32_t context);
    virtual bool RemoveGroup(uint32_t /*group*/) { return false; }
    virtual CXNode* GetFirstNodeFromGroup(uint32_t group, uint32_t subFamily);
    virtual bool UpdateDomainGroupMembership(uint32_t group, bool join, uint32_t context);
    // Leaves every group the node is in; true when it is in none afterwards.
    // A node without groups of its own has nothing to leave.
    virtual bool RemoveFromAllGroups(bool notify);
    virtual bool IsRouterCompatible() const { return true; }
    virtual bool CanAddChildType(uint32_t family) const;
    virtual bool IsNetworkNode() const { return false; }
    virtual bool IsControlDevice() const { return false; }
    virtual bool IsLoadDevice() const { return false; }
    virtual bool IsDevice() const { return false; }
    virtual bool IsPowerSupply() const { return false; }
    virtual bool IsLogicEntry() const;
    virtual bool IsSubnet() const;
    virtual bool IsReservedLogicEntry() const;
    virtual bool IsDisco() const { return false; }
    virtual bool IsConditionTerm() const { return false; }
    virtual bool IsKey() const { return false; }
    virtual bool IsOutputDevice() const;
    virtual bool IsMultiSensor() const { return false; }
    virtual void SetParent(CXParent* parent);
    virtual void SetSystemRoot(CXNode* root) { m_pSystemRoot = root; }
    virtual std::string GetTypePath() const;
    virtual std::string GetAddressText() const;
    virtual std::string GetAddressPrefix() const;
    virtual bool IsRouterOrRoot() const { return false; }
    virtual bool IsDaliDevice() const { return false; }
    virtual void RemoveFromViews();
    virtual int32_t GetImageIndex() const;
    virtual CPropertyItem* AddPropertyByKey(CPropertyList& list, uint32_t id, uint32_t addFlags);
    virtual CPropertyItem* AddPropertyEx(CPropertyList& list, uint32_t id, const PropertyDescriptor* descriptor,
                                         uint32_t addFlags);
    virtual CPropertyItem* FindProperty(CPropertyList& list, uint32_t id, uint32_t size);
    virtual void BuildProperties(CPropertyList& list);
    virtual void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states);
    virtual bool ValidatePropertyText(uint32_t /*id*/, const std::string& /*text*/) { return false; }
    virtual uint32_t RefreshProperty(CPropertyItem& record, uint32_t context);
    virtual uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first);
    virtual uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor);
    virtual bool MatchesSearchText(const std::string& /*text*/) const { return false; }
    virtual uint32_t GetStatusBits() const { return 0; }
    virtual uint32_t GetKeyCount() const { return 2; }
    virtual bool IsGenericNode() const { return true; }
    virtual bool CanAddChild() const { return false; }
    virtual bool IsBusy() const { return false; }
    virtual bool CanBeScanned() const { return false; }
    virtual bool IsSelectable() const;
    virtual bool IsEditable() const { return true; }
    // The node may be deleted by the user; the selectable rule unless a kind
    // has its own.
    virtual bool IsDeletable() const { return IsSelectable(); }
    // The node offers the expert send-command dialog (DALI lines, from user
    // mode 0x8000000).
    virtual bool AllowsExpertCommands() const { return false; }
    virtual bool GetToolTipText(bool skip, std::string& out) const;
    // Tooltip line n, false past the last: lines 0 and 1 are GetToolTipText
    // without and with skip; a node with more lines overrides this.
    virtual bool GetToolTipLine(uint32_t n, std::string& out) const
    {
        return n < 2 && GetToolTipText(n != 0, out);
    }
    virtual std::string GetTypeName() const;
    virtual std::string GetNameAtAddress(uint32_t context = 0) const;
    virtual std::string GetTypeLetterText(uint32_t context = 0) const;
    virtual std::string GetAddressPath(bool withParents = true, uint32_t context = 0, uint32_t routerContext = 0) const;
    virtual std::string GetFullName() const { return GetNameAtAddress(0); }
    virtual std::string GetLocationText() const;
    virtual std::string GetTimestampText() const;
    virtual uint16_t GetGlobalOptionBits() const;
    virtual void Simulate(uint32_t /*kind*/, uint32_t /*value*/) {}
    virtual CXNode* FindHistoryLog() const;
    virtual void RouteLogRecord(const void* /*record*/, uint32_t /*length*/) {}
    // reply: the reply data; replyLength: its capacity in bytes on entry, the
    // size of the reply on return.
    virtual bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength);
    virtual uint32_t GetBrenikNetDeviceType() const;
    virtual uint32_t GetConditionRef() const { return 0xFFFFFFFF; }
    virtual bool SetConditionRef(uint32_t /*reference*/, bool /*notify*/) { return false; }
    virtual void ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference);
    virtual void ReplaceConditionRef(uint32_t /*oldReference*/, uint32_t /*newReference*/) {}
    virtual void RemoveConditionRef(uint32_t /*reference*/, bool /*notify*/) {}
    virtual uint32_t GetAuxiliaryState() const { return 0; }
    virtual void RequestFields(uint16_t mask, uint32_t context);
    // Queues a request of the node's data (or of its children's) for the
    // routers; viaRouter puts that router into the router level of the address,
    // dataWord (0 = none) becomes the operation data word.
    virtual void RequestData(uint32_t operation, uint32_t replyOperation, bool forChildren = false,
                             CXNode* viaRouter = nullptr, uint32_t dataWord = 0);
    virtual uint32_t GetCacheDepth() const { return 0; }
    virtual void CopyDataTo(CXNode* target, bool keepNewerTimeStamp) const;
    virtual void HandOverTo(CXNode* target);
    // The copy that matching and upload make of this node onto its partner:
    // CopyDataTo, flags bit 0 keeping the newer time stamp (a parent copies its
    // matched children too).
    void CopyMatchState(CXNode* other, uint32_t flags) const { CopyDataTo(other, (flags & 1) != 0); }
    // CopyMatchState with what a class keeps of its own on the other node
    // (a colour, a radio identity).
    virtual void CopyMatchStateEx(CXNode* other, uint32_t flags) { CopyMatchState(other, flags); }
    // This node into the other: its data and its caching state, set on both
    // (HandOverTo); a parent into the other's children of the same ids, made
    // where missing.
    void TakeOverFrom(CXNode* other) { HandOverTo(other); }
    virtual void CacheAllChildren(bool /*recursive*/, bool /*ownData*/) {}
    virtual void SetCachedAllChildren(bool on) { SetFlag(CachedAllChildren, on); }
    virtual bool IsDataCached() const { return HasFlag(Cached); }
    virtual bool IsCachePending() const { return HasFlag(DataRequested); }
    virtual void SetCached(bool on) { SetFlag(Cached, on); }
    virtual void SetUnreadFlag(bool on) { SetFlag(UnreadFlag, on); }
    virtual void EvaluateCachedState(bool changed, bool countsEqual, bool anyCount, bool noOldCRC);
    virtual bool IsCached() const { return HasFlag(CachedAllChildren); }
    virtual void SetChildrenCached(bool /*on*/) {}
    virtual uint32_t GetExpectedChildCount() const { return 0; }
    virtual void SetExpectedChildCount(uint32_t /*count*/) {}
    virtual uint32_t NotifyADomainIsMissing(uint32_t context);
    virtual void ReportCachingFailures() {}
    virtual void RetryCachingFailures() {}
    virtual void ResetCRC();
    virtual uint32_t GetLogicKind() const { return 0; }
    virtual void CopyConfigurationFrom(const CXNode* other);
    virtual uint16_t GetCRCLength() const;
    virtual uint16_t GetCRCFieldMask() const;
    virtual uint16_t CopyCRCFields(uint8_t* buffer, size_t capacity = SYSXMSGSIZE_MAX) const;
    virtual void UpdateCRC(uint32_t level);
    virtual void GetCRC(uint32_t& crcRegister, uint32_t level);
    virtual uint32_t ComputeCRC(bool force, uint32_t level);
    virtual void FlagSyncVerify(uint16_t mask, uint32_t level);
    virtual uint32_t GetCachedCRC(bool force);
    virtual bool ValidateCRCs(uint32_t context);
    virtual void LoadFinished() {}
    virtual void Save(IRecordWriter* fileManager);
    virtual uint32_t ConvertFromV4(const C42xNode* legacy);
    // Runs the automatic match where the two states allow it; this node's state.
    virtual uint32_t MergeMatchState(CXNode* other);
    virtual bool IsConfigurationEqual(const CXNode* other) const;
    virtual bool CanPasteFrom(const CXNode* /*node*/) const { return true; }
    virtual bool ClearMatch();
    // The manual match; clearFirst drops old matches first (a parent: its children's).
    // A refusal is told to the user with the calling thread's holds on the
    // global lock and on the two nodes' line locks let go; they are back on return.
    virtual bool MatchWith(CXNode* node, bool clearFirst = true, void* window = nullptr);
    virtual bool CheckAutoMatch(CXNode* candidate, bool quiet = false);
    virtual bool Upload(bool live);
    virtual bool UploadVariableFields();
    virtual bool CopyVariableFields(const CXNode* node);
    // A class that uploads its class data (field 3) its own way does it here and
    // answers true; otherwise Upload copies the field whole from the partner.
    virtual bool UploadClassData(uint32_t /*context*/) { return false; }
    virtual bool IsUploadNeeded(uint32_t /*context*/) const { return false; }
    // Creates the node's live twin. A question to the user (a similar node in
    // the way) is put with the calling thread's holds on the global lock and on
    // the line locks let go, and what it rests on is looked at again afterwards.
    virtual bool UploadCreate(void* window);
    virtual bool NeedsCreate() const { return false; }
    virtual uint16_t GetUploadFieldMask() const { return 0x2003; }
    virtual void RecurseUploadState(uint32_t state) { SetMatchState(state); }
    virtual void ClearMatchAddress();
    virtual bool IsAuxiliaryFlagSet() const { return false; }
    virtual bool IsUploadable() const;
    virtual void UploadChildrenState(uint32_t /*state*/) {}
    virtual void SetMatchState(uint32_t state);
    virtual bool IsSameKindAs(const CXNode* node) const;
    virtual bool SetMatchedNode(CXNode* node);
    // Pairs the node again with the node below root that field 15 names.
    virtual void RestoreMatch(CXNode* root);
    virtual bool IsSyncEquivalent(CXNode* other);
    // The stored version that is sync-equivalent to the other node, or null.
    CXNode* FindEquivalentVersion(CXNode* other) const;
    virtual bool HasDefaultConfiguration() const { return false; }
    virtual bool IsEmpty() const;
    virtual bool AddToVersionsEx(const CXMsg& msg);
    virtual bool AddToVersions(CXNode* node);
    virtual bool AddVarLenVersion(const CXMsg& msg);
    virtual bool VerifySync(const CXMsg& msg);
    virtual bool IsUnsynchronised() const { return !HasFlag(InSync); }
    virtual void CleanUpVersions();
    virtual bool HasVersions() const { return !m_Versions.empty(); }
    virtual uint32_t GetVersionSummary() const;
    virtual bool ResolveConflict(uint32_t context);
    virtual uint32_t GetVersionCount() const { return static_cast<uint32_t>(m_Versions.size()); }
    virtual void ReportVersions(const std::string& prefix) const;
    virtual uint32_t GetLatestTimestamp() const { return GetTimeStamp(); }
    virtual uint32_t GetEarliestTimestamp() const { return 0; }
    // counters: a pass-through of the caller (per-group counts of a counting pass).
    virtual void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context, std::vector<uint32_t>& counters);
    // The grouping report's records. flags: the kinds (1 load devices, 2
    // control devices, 4 routing entries, 8 schedules, 0x10 conditions) and
    // the scope (0x20 all groups, 0x40 ungrouped nodes, 0x80 the listed
    // groups); a record's kind word holds its kind bit and the scope bit.
    virtual void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                    const std::vector<uint32_t>& groups = {});
    virtual void CollectForReport(std::vector<GroupingRecord>& /*list*/, uint32_t /*flags*/) {}
    // Appends the emergency units' report lines for the option word (see
    // EmergencyReportEntry); parents forward to their children.
    virtual void CheckEmergencyTestTimes(std::vector<EmergencyReportEntry>& /*list*/, uint32_t /*options*/) {}
    // send: mark the changed level for the next upload (a design being read passes its own flag).
    virtual bool SetTemporaryAbsoluteMinLevel(uint32_t /*level*/, bool /*send*/ = true) { return false; }
    virtual bool SetTemporaryAbsoluteMaxLevel(uint32_t /*level*/, bool /*send*/ = true) { return false; }
    virtual void RemoveRouterMember(uint32_t /*member*/) {}
    virtual void RemoveClusterMember(uint32_t /*member*/) {}
    virtual void CleanUpNonSiblingMembers() {}
    virtual void CleanNonExistantClusters(const std::vector<uint32_t>& /*clusters*/) {}
    virtual void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                           const std::vector<uint32_t>& keys);
    virtual void SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys);
    virtual void SerializeChildren(rapidjson::Value& object,
                                   rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                                   const std::vector<uint32_t>& keys);
    virtual void Deserialize(const rapidjson::Value& object, bool update);
    virtual std::string GetSubFamilyName() const;
    virtual uint32_t GetChildrenKey() const { return 177; }
    virtual bool IsSerializable() const { return true; }
    virtual std::string GetUniqueIDText() const;
    virtual bool IsConsistent() const { return true; }
    // Told after bytes first..last (block positions) of the field store were
    // written, by a field write or by a copy of the whole store, sent or not:
    // a class that keeps a copy of some of its fields for threads that hold
    // none of its locks refreshes it here.
    virtual void FieldBytesWritten(uint16_t /*first*/, uint16_t /*last*/) {}
    // ---- End of the virtual interface of CXNode -----------------------------

    // Identity and product.
    uint32_t GetFamily() const;
    uint32_t GetSubFamily() const;
    void SetSubFamily(uint32_t subFamily, bool notify);
    void SetProductInfo(const CEntity* info);
    const CEntity* GetProductInfo() const { return m_pProductInfo; }
    CProductId GetProductId() const;
    // The product's name as the catalogue gives it: its long name when that says
    // more than the short name, else its display name.
    std::string GetProductInfoText() const;
    uint16_t GetProductWord() const;
    uint64_t GetUniqueID() const;
    uint64_t GetGTIN() const;
    // A routing or schedule entry with id 0 or 1: every router has them from
    // the factory, so they may be copied from but never be a copy's target.
    // A node without product information is of no family and is none.
    bool IsOutOfBoxItem() const;
    void SetGTIN(uint64_t value);
    const uint8_t* GetGuid() const; // field 13 bytes 0-7 (network order) or null without field 13
    void SetField64(unsigned n, uint64_t value);
    bool HasField(unsigned n) const;
    uint8_t* GetFieldPointer(unsigned n) const;
    void SetBuildingFlag();
    uint64_t GetSerialNumber() const { return m_SerialNumber; } // never reused; the registry's key

    // Flags, level and time stamp.
    // The flag word is read and changed from several threads (a queue's
    // thread clears the root's flags while the root still starts): each bit
    // operation is atomic.
    uint32_t GetFlags() const { return m_Flags.load(std::memory_order_relaxed); }
    bool HasFlag(uint32_t bits) const { return (m_Flags.load(std::memory_order_relaxed) & bits) != 0; }
    void SetFlag(uint32_t bits, bool on)
    {
        if (on)
            m_Flags.fetch_or(bits, std::memory_order_relaxed);
        else
            m_Flags.fetch_and(~bits, std::memory_order_relaxed);
    }
    uint16_t GetLevel() const { return m_Level; }
    void SetLevel(uint16_t level) { m_Level = level; }
    uint32_t GetTimeStamp() const { return m_TimeStamp; }
    void UpdateTimeStamp(uint32_t t); // only grows
    uint32_t GetCachedStatus() const { return m_CachedStatus; }

    // Tree links.
    CXParent* GetParent() const { return m_pParent; }
    // The node core holds its roots as nodes: the system root stands on a
    // floor above it. The root's own floor gives GetRoot and GetSystemRoot
    // (system/SysXRoot.h), which only code there and above can call.
    CXNode* GetRootNode() const { return m_pRoot; }
    CXNode* GetSystemRootNode() const { return m_pSystemRoot; }
    inline CSysXRoot* GetRoot() const;
    inline CSysXRoot* GetSystemRoot() const;
    void SetRoot(CXNode* root);
    CXNode* GetAncestorAtLevel(uint16_t level) const;
    uint32_t GetAncestorIdAtLevel(uint16_t level) const;
    CXNode* GetRouterNode() const;
    CXNode* GetGroupsNode() const;
    // This node's (the local node's) container that takes logic nodes of the
    // node's family: the routing entries for routing containers and entries,
    // the conditions for condition containers and brackets, the conditions'
    // child at a term's id for terms, the schedules for schedule containers
    // and entries; null for any other family or when there is none.
    CXParent* GetLocalLogicContainer(const CXNode* node) const;

    // Companions.
    NodeData* GetNodeData() const { return m_pNodeData.get(); }
    CVarLenFields* GetVarLenFields() const { return m_pVarLenFields.get(); }
    CSubject* GetSubject() const { return m_pSubject.get(); }
    // Attaches the field store; each concrete class's constructor calls it once.
    void InitNodeData(std::unique_ptr<NodeData> data);

    // Observers.
    void AttachObserver(CObserver* observer);
    void DetachObserver(CObserver* observer);
    int NotifyObservers(uint32_t codeLow, uint32_t codeHigh, CXNode* extraNode); // vector {this, extraNode}
    int NotifyObservers(uint32_t codeLow, uint32_t codeHigh);                    // vector {this}

    // Associations.
    bool Associated(CXNode* node) const;
    const std::vector<CXNode*>& GetAssociatedNodes() const { return m_AssociatedNodes; }

    // The text of the node's device reference: built from the type path on
    // first use and kept (model/DeviceReferenceResolver.cpp).
    std::string GetIdentifierText() const;

    // Router twins, groups, view data and small helpers (design side).
    // The groups the node's CollectReferencedGroups names go to the router as
    // conditions to copy from the local router (the router copies those it lacks).
    static void CopyReferencedConditions(CXNode* node, CXNode* router);
    // The groups of the local router's condition with that number.
    void GetConditionGroups(std::vector<uint32_t>& list, uint32_t condition) const;
    // 2: both conditions have the same groups; 1: only the first has groups
    // (they are noted as changed groups); 0 otherwise.
    uint32_t CompareConditionGroups(uint32_t first, uint32_t second) const;
    // What a change of condition reference from oldReference to newReference
    // means for the logic around the groups: 1 when the old condition reaches
    // no group and the new one does (the new groups are noted as changed), 2
    // when both reach groups and the sets differ, else 0.
    uint32_t CollectRelated(uint32_t newReference, uint32_t oldReference) const;
    // The value a window keeps at the node; SetViewData only replaces a value
    // that the view has already.
    void SetViewData(const void* view, uint32_t value);
    uint32_t GetViewData(const void* view, uint32_t defaultValue) const;
    void RemoveViewData(const void* view);
    bool IsSubFamily(uint32_t subFamily) const;
    bool HasVariableLengthFields() const;
    // Field 7, the software version word, written in network order.
    void SetSoftwareVersion(uint32_t value);
    // Whether data the CRC covers changed after field 14 was computed or received.
    bool IsCRCStale() const { return m_bCRCStale; }
    // The reference number: word 2 of field 13 in host order; 0 when the
    // node's field set has no field 13.
    uint32_t GetRefNumber() const;
    // Writes it when field 13 is there; markChanged marks field 13 changed.
    void SetRefNumber(uint32_t number, bool markChanged);

    // Names, status and log helpers.
    // The longest name field 8 holds (a zero follows it in the 64 bytes).
    static constexpr size_t kMaxNameLength = 63;
    std::string GetName() const; // field 8 text
    // Mode 0: the name, or the type name when it is empty; 1: the name; 2: the
    // type name; 3: "name (type name)", or the type name alone.
    std::string GetName(int mode) const;
    // Writes the name (cut to its first 63 characters) when the stored name is
    // empty or differs from it; whether it was written.
    bool SetName(const std::string& text, bool notify);
    bool SetNameA(const char* text, bool notify);     // a null text counts as empty
    bool SetNameW(const std::string& text, bool notify); // wide texts are held as UTF-8
    // Records the stored name's bytes, its zero included, as changed.
    void MarkNameChanged();
    bool IsNameEmpty() const;
    uint16_t ReplaceNodeStatusBits(uint32_t set, uint32_t clear, uint32_t context);
    bool IsMissing() const;
    // Status bits 4 and 5; like IsMissing, a status field shorter than a word
    // reads as all ones.
    bool IsStatusBit4() const;
    bool IsStatusBit5() const;
    // Status bit 19 (short test timings of the node itself), or, off line, the
    // system's short-timings option (more-preferences bit 11).
    bool UsesShortTimings() const;
    // Status bit 30 (the device-level Missing bit that SetMissing writes) of the
    // node; a node deeper than level 4, such as a key, answers for its nearest
    // ancestor at level 4 or less.
    bool IsDeviceMissing() const;
    // The Missing bit of the nearest router (family Router) above the node.
    bool IsRouterMissing() const;
    // Adds 0x200 to the word when the node is live and its router node is a
    // live-side router that is Missing.
    void AddRouterMissingBit(uint32_t& word) const;
    // Field 7 (the software version word) in host order; 0 with an assertion
    // when the node lacks it.
    uint32_t GetSoftwareVersion() const;
    void LogWithNodeText(const char* text, uint32_t featureWord) const;
    void LogWithNodeInfo(uint32_t featureWord, uint16_t level, bool useTypeName, const char* text) const;
    void TraceCachingComplete() const;
    void LogTextList(const std::vector<std::string>& texts) const;

    // Property value helpers: result codes of the property protocol.
    uint32_t CompareAndCopy(void* destination, const void* source, size_t length, bool copy) const;
    // The same on a property item: the item's first-node flag says copy, its
    // value is the destination (grown to the length when smaller), 4 is added
    // to the given code when the bytes differ, and the code is stored as the
    // item's result and returned.
    uint32_t CompareAndCopyInto(CPropertyItem& record, const void* source, uint32_t length, uint32_t code) const;
    // A switch in the property's width: one byte, else a 32-bit word.
    uint32_t CompareAndCopyFlag(void* destination, bool on, uint32_t width, bool copy) const;
    static uint32_t AccumulateValue(uint32_t& accumulator, uint32_t value, bool reset);
    static uint32_t AccumulateDouble(double& accumulator, double value, bool reset);
    // AccumulateValue on the 4-byte word of a property value record, in place:
    // how a heading or count entry sums over the selected nodes.
    static uint32_t AccumulateWord(void* record, uint32_t value, bool reset);

    // Groups of the root's design root. The groups container itself belongs to
    // the groups; these are the node's side.
    void JoinGroup(uint32_t group, bool create);
    void JoinGroupOnly(uint32_t group) { JoinGroup(group, false); }
    // Group kAllGroups leaves every group that GetGroups lists.
    static constexpr uint32_t kAllGroups = 0xFFFFFFFF;
    void LeaveGroup(uint32_t group);
    // LeaveGroup, then back into group 0 when no real group is left.
    void LeaveGroupKeepDefault(uint32_t group);
    // Records the node's router as a member of a real group: the router's
    // cluster id goes to groupNode and, with the router's member id, to the
    // group of that number in the router's own groups container. Design nodes
    // and groups 0 and 0xFFFF record nothing.
    void UpdateClusterMembership(uint32_t group, CXNode* groupNode);

    // Condition references: 0xFFFFFFFF always true, 0xFFFFFFFE never true,
    // else the id of a condition of the design root's conditions container.
    static constexpr uint32_t kConditionAlways = 0xFFFFFFFF;
    static constexpr uint32_t kConditionNever = 0xFFFFFFFE;
    // Nested evaluations at this depth count as circular.
    static constexpr uint32_t kMaxConditionDepth = 10;
    uint32_t EvaluateCondition(uint32_t bracketId, uint32_t time, uint32_t depth, uint32_t context) const;
    bool VerifyConditionRef(uint32_t reference) const;
    uint32_t RepairConditionRef();
    uint32_t ValidConditionRefOr(uint32_t reference) const;
    CXNode* FindInRouterConditions(uint32_t id) const;

    // The first node of the list still alive whose sub-family is subFamily
    // (kNoSubFamily matches any). The caller holds the global system lock.
    static CXNode* FindFirstLiveChild(const CNodeVector& list, uint32_t subFamily);
    bool CheckLogicEntryFamily() const;
    // Deletes the node's children, then the node.
    static void DeleteNode(CXNode* node);

    // Matching and versions (design side).
    CXNode* GetMatchedNode() const { return m_pMatchedNode; }
    uint32_t GetMatchState() const { return m_MatchState; }
    // ancestorsOnly: whether every ancestor is matched (a node without a parent
    // answers by its own partner).
    bool IsMatched(bool ancestorsOnly) const;
    bool IsMatchedWith(const CXNode* node) const;
    // Re-evaluates the configuration comparison of a matched pair.
    void RefreshMatchState();
    bool IsOpenForMatching() const;
    bool HasPendingState() const;
    // Makes sure the live groups container has the group; a group created here
    // takes the design group's name and is paired with it. The live group's id,
    // 0xFFFF when there is none.
    static uint32_t SyncChildNameBetweenParents(uint32_t group, CXNode* liveGroups, CXNode* designGroups);
    uint32_t GetSourceRouter() const { return m_SourceRouter; }
    void SetSourceRouter(const CXMsg& msg);
    bool ConflictsWith(const CXNode* other) const;
    bool IsInConflictWith(const CXNode* other) const;
    bool ConflictsOrDiffers(const CXNode* other) const;
    // Hands the version list over: ForgetVersions empties it without deleting
    // the versions (the caller takes them); SetVersions replaces the list and
    // adds the node itself (a child replaced from a message passes its own on).
    std::vector<std::unique_ptr<CXNode>> ForgetVersions()
    {
        std::vector<std::unique_ptr<CXNode>> versions;
        versions.swap(m_Versions);
        return versions;
    }
    void SetVersions(std::vector<std::unique_ptr<CXNode>> versions)
    {
        CXNode::CleanUpVersions(); // only this node's own versions
        m_Versions = std::move(versions);
        AddToVersions(this);
    }
    // The version copy at the index (null past the end) and its entry (null
    // on a node that is no version copy).
    CXNode* GetVersion(size_t index) const { return index < m_Versions.size() ? m_Versions[index].get() : nullptr; }
    const NodeVersionEntry* GetVersionEntry() const { return m_pVersionEntry.get(); }
    // Lowers the count of the first version equivalent to the node; at 0 the
    // copy is deleted and, with erase, its entry leaves the list.
    bool ReleaseVersion(CXNode* node, bool erase);
    // The only version hands its data over to the node.
    void AcceptSingleVersion();
    // The version copy that the router (address word, network order) sent.
    CXNode* FindVersionFromRouter(uint32_t router) const;
    // Clears the set, then sets each id 0-809 whose support query answers bit 0.
    void GetSupportedProperties(SupportedProperties& set);

    // Message entry and sending.
    bool SendToTransport(CXMsg& msg, uint32_t destinations);
    // A system message to this node with the raw bytes of a protocol message
    // (SysXSendProtocolDirect), sent to every destination; a DALI line sends
    // them to its interface as they are.
    void SendRawProtocolMessage(const uint8_t* bytes, uint32_t length);
    void PostToRootQueue(CXMsg& msg);
    void SendRoutableMessage(const void* action, uint32_t sourceKind, bool internalOnly);
    void SendToDeviceAddress(uint32_t subnet, uint32_t device, uint32_t operation, uint32_t nibble);
    void SendCommandToSelf(uint32_t dataWord, uint16_t command);
    void SendHistoryRecord(const void* data, uint16_t length);
    void GetPackedAddress(uint32_t& high, uint32_t& low) const;

    // Set-fields messages and browse transfer.
    // Operation, data and time-stamp words (its value 0, for the sender to
    // write) and the changed bytes; false when they would not fit a message.
    bool AddChangedFieldsToMessage(CXMsg& msg);
    void SendBrowseSet(uint16_t mask, uint32_t destinations);
    void SendFieldsExceptCRC(uint16_t mask);
    bool HandleBrowseSet(CXMsg& msg, bool notify);
    // The checks of HandleBrowseSet that may refuse a message (a refused
    // message changes nothing): the fields and byte range it names and the
    // size of its payload.
    bool CheckBrowseSet(const CXMsg& msg, uint16_t& mask, uint32_t& range) const;
    bool ApplyFields(const uint8_t* payload, uint16_t mask, uint32_t range, bool notify, uint16_t payloadSize);
    void ApplyFieldMessage(CXMsg& msg);
    void UpdateTimeStampAndForward(CXMsg& msg);
    void HandleGet(CXMsg* request, uint8_t* replyBuffer);
    void SendReply(const CXMsg& request, uint8_t* replyBuffer, uint32_t replyOperation, uint16_t length,
                   const void* data, uint16_t childCount);
    void HandleVarLenFieldMessage(const CXMsg& request, CVarLenFields* fields, uint8_t* replyBuffer);

    // Change tracking.
    void SetFieldsChanged(uint16_t mask, uint16_t first, uint16_t last, uint32_t defaultMask = 0);
    void MarkFieldsChanged(uint16_t mask);
    void MarkAllFieldsChanged();
    uint16_t GetFieldsLength(uint16_t mask) const;
    void CopyMembershipFields(const CXNode* other);
    void CopyVarLenFieldsFrom(const CXNode* other);

    // Data requests and the cache queue (one queue for the process, under
    // "m_csToBeCached"). The transport root drains the queue through its
    // SendToTransport within the flow-control limits; true when the queue is
    // empty afterwards.
    static bool ServiceCacheQueue(CXNode* node);
    static void CleanUpCacheQueue(CXNode* node);
    static size_t GetCacheQueueMessageCount();
    // The most browse replies outstanding before the queue waits, and the most
    // children one request covers; at least 1.
    static constexpr uint32_t kInitialBrowseRequestLimit = 5000;
    static uint32_t GetBrowseRequestLimit();
    static void SetBrowseRequestLimit(uint32_t limit);
    // Requests the whole node: all fields, then the variable-length fields.
    void RequestBrowseRange();
    // A zeroed whole-message buffer holding the node's address and room for
    // the Operation word that the caller fills (the length already counts it).
    std::unique_ptr<SysXMsgBuffer> NewMessageToMe(uint32_t context) const;
    // The node or an ancestor is Missing (status bit 2).
    bool IsMissingInTree() const;
    // The status word of the nearest router above (or at) the node; false at
    // the system root or without one.
    bool GetRouterStatus(uint32_t& status) const;

    // Process-wide pointers.
    static CXNode* GetAppRoot();
    static void SetAppRoot(CXNode* root);
    static CXNode* GetUploadRoot();
    static void SetUploadRoot(CXNode* root);
    static CExLock& GetGlobalLock();  // "m_csObjectRefs"
    static CExLock& GetAppRootLock(); // "m_csAppRoot"
    static size_t GetNodeCount();

protected:
    // Gives the node a node lock of its own (queue nodes: roots, routers) and
    // returns it. The base keeps it, so the notifications of the base
    // destructor still find the lock that the node's subject borrowed.
    CExLock& CreateOwnNodeLock(const char* name);

    // Writes field 14 (network order) without notification.
    void StoreCRC(uint32_t crc);
    // Field 14 now holds the CRC of the current data (a parent's of its subtree).
    void MarkCRCCurrent() { m_bCRCStale = false; }
    // Field 14 in host order; all ones (with an assertion) when it is shorter than 4 bytes.
    uint32_t GetStoredCRC() const;

    std::unique_ptr<CVarLenFields> m_pVarLenFields;
    uint16_t m_Level = 0;
    std::atomic<uint32_t> m_Flags{0};
    uint32_t m_CachedStatus = 0;
    std::vector<CXNode*> m_AssociatedNodes; // under GetLock
    std::unique_ptr<NodeData> m_pNodeData;
    const CEntity* m_pProductInfo = nullptr;
    uint32_t m_Family = kNoFamily;
    uint32_t m_SubFamily = kNoSubFamily;
    CXParent* m_pParent = nullptr;
    CXNode* m_pSystemRoot = nullptr; // a CSysXRoot
    CXNode* m_pRoot = nullptr;       // a CSysXRoot
    std::unique_ptr<CSubject> m_pSubject;
    std::vector<NodeViewData> m_ViewData;
    std::unique_ptr<DeviceReferenceRecord> m_pDeviceReference;
    uint32_t m_CachedCRC = 0;
    CXNode* m_pMatchedNode = nullptr;
    uint32_t m_MatchState = 0;
    std::vector<std::unique_ptr<CXNode>> m_Versions; // temporary copies built by the version handling
    uint16_t m_VersionCount = 0;
    std::unique_ptr<NodeVersionEntry> m_pVersionEntry; // only on a version copy
    uint32_t m_SourceRouter = 0; // network order
    uint32_t m_TimeStamp = 0;
    std::unique_ptr<CExLock> m_pOwnNodeLock;

private:
    // A message to this node with the command and the bytes as payload, to the destinations.
    void SendPayloadToMe(uint16_t command, const void* data, uint32_t length, uint32_t destinations);
    // Adds or removes an associated node under the node lock; observers hear after the lock is let go.
    void ChangeAssociation(CXNode* node, bool add, const char* hint);
    // A message to every router goes to the first reachable one instead
    // (false when none is reachable); the root's lock is held for the lookup.
    bool AddressFirstReachableRouter(CXMsg& msg, const char* hint);
    bool AddOperationAndSend(CXMsg& msg, uint16_t command, uint16_t parameter, uint32_t dataWord,
                             uint32_t destinations);
    // Steps of HandleBrowseSet: the application of a checked message.
    bool ApplyCheckedBrowseSet(CXMsg& msg, uint16_t mask, uint32_t range, bool notify);
    // Records that bytes first..last of the field data changed: when they
    // touch a field the CRC covers, field 14 no longer holds the CRC of the data.
    void NoteChangedBytes(uint16_t first, uint16_t last);

    uint64_t m_SerialNumber = 0;
    // Set whenever data the CRC covers changed after field 14 was last
    // computed or received: such a CRC is recomputed before it is used or saved.
    bool m_bCRCStale = true;
};

// The registry of live nodes. IsNodeAlive takes no lock: a caller that goes on
// to use the node holds the global system lock across the check and the use.
CXNode* IsNodeAlive(const CXNode* node);
// True when the node is alive and is the very node that had the serial number:
// a new node at a reused address has another serial.
bool IsNodeAliveBySerial(const CXNode* node, uint64_t serial);

// Nonzero only while a whole design is uploaded, so that every node changed by
// the upload gets the same time stamp.
uint32_t GetUploadTimeStamp();
void SetUploadTimeStamp(uint32_t t);

// Set when any node is marked unused; the transport root runs its deletion
// check while it is set and clears it.
bool IsDeletionCheckPending();
void SetDeletionCheckPending(bool on);

// The groups container's AddGroup (group number, mark the new group's fields
// changed) → the new group node or null. The groups install it; until then
// JoinGroup creates no group.
using GroupCreator = CXNode* (*)(CXNode* groupsContainer, uint32_t group, bool markChanged);
void SetGroupCreator(GroupCreator creator);
// The installed creator, or null.
GroupCreator GetGroupCreator();

// The conditions container's IsBracketLogicMet (container, local time,
// bracket id, depth, context) → 1 when the bracket is met. The conditions
// install it; until then EvaluateCondition answers as without a container.
using BracketLogicEvaluator = uint32_t (*)(CXNode* conditions, uint32_t time, uint32_t bracketId, uint32_t depth,
                                           uint32_t context);
void SetBracketLogicEvaluator(BracketLogicEvaluator evaluator);

// What UpdateClusterMembership needs of a router and of group records, all in
// host order: the router's cluster id (its address AND its mask) and its
// router member id, and the group records' AddClusterMember and
// AddRouterMember (true when the set changed). The groups install them; until
// then nothing is recorded.
struct ClusterMembershipAccess {
    uint32_t (*routerClusterId)(const CXNode* router) = nullptr;
    uint32_t (*routerMemberId)(const CXNode* router) = nullptr;
    bool (*addClusterMember)(CXNode* group, uint32_t clusterId, bool markChanged) = nullptr;
    bool (*addRouterMember)(CXNode* group, uint32_t member, bool markChanged) = nullptr;
};
void SetClusterMembershipAccess(const ClusterMembershipAccess& access);

// What the router twins need of the system root and the routers, installed by
// them. The root's router list (router nodes, in list order): false when the
// root keeps none, which SendToOtherRouters reports. The system's query is
// installed at start-up; without it no root has a router list.
using RouterListQuery = bool (*)(CXNode* root, std::vector<CXNode*>& routers);
void SetRouterListQuery(RouterListQuery query);
// The router's AddConditions (router, local router's conditions container,
// condition numbers, flag): copies each condition the router lacks.
using ConditionCopier = void (*)(CXNode* router, CXNode* conditions, const std::vector<uint32_t>& numbers,
                                 uint32_t flag);
void SetConditionCopier(ConditionCopier copier);

// Process-wide change markers of an edit, read and cleared by the system root
// when the changes have been applied. Touched under the global system lock.
bool IsChangesPending();
void SetChangesPending(bool on);
// The group numbers whose membership changed.
std::vector<uint32_t>& GetChangedGroupNumbers();
// Adds the number when the list lacks it and then raises the pending flag.
void AddChangedGroupNumber(std::vector<uint32_t>& list, uint32_t number);

// The upload root whose nodes' messages come back into the sending node; a
// root also clears the upload-command flag of the main frame.
void SetLoopbackRoot(CXNode* root);
bool IsUploadCommandFlagSet();
void SetUploadCommandFlag(bool on);

// Among the version copies, the one with the newest time stamp (the first of
// equals) when any of them carries a time stamp other than the node's; else null.
CXNode* PickNewestVersion(const CXNode* node, const std::vector<std::unique_ptr<CXNode>>& versions);

// A node's warnings, which its status text shows before its status bits (a
// router: the warnings of its discovery record); false when it has none. The
// routers install it.
using NodeWarningsTextQuery = bool (*)(const CXNode& node, std::string& text);
void SetNodeWarningsTextQuery(NodeWarningsTextQuery query);

// Advances the process-wide progress record by steps while a stepped
// operation runs (the caching progress among them); nothing for 0 steps.
void ProgressStep(uint32_t steps);
