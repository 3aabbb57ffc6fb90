#pragma once
// CXParent: the node that owns children. It keeps them in a list indexed by
// their address (a plain CNodeVector or a CSortedNodeVector that the concrete
// class gives in its constructor), hands out free addresses and unique ids,
// adds, removes, renumbers and swaps children, and is the step at which a
// message travels down the tree. A parent owns its children: deleting a child
// or the parent destroys the child with its subtree; a child taken out with
// RemoveSubNode or RemoveSubNodeUsingNodeID belongs to the caller.
//
// The virtual operations CXParent adds to the node interface are declared in
// their fixed order (see XNode.h); do not reorder them or insert others in
// between.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/XTNode.h"
#include "model/records/ProductId.h"

class CNodeVector;

class CXParent : public CXTNode {
public:
    // The address GenerateUniqueID masks its candidates with: 30 bits, even,
    // never the broadcast value 0x3FFFFFFF.
    static constexpr uint32_t kUniqueAddressMask = 0x3FFFFFFE;
    // How many occupied candidates GenerateUniqueID tries before it gives up.
    static constexpr uint32_t kUniqueIdAttempts = 101;
    // The value GetAddressAtLevel and GetFirstChildAddress answer for none.
    static constexpr uint32_t kNoAddress = 0xFFFFFFFF;

    CXParent(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXParent() override;

    // ---- The operations CXParent adds to the virtual interface, in order ----
    // False without children or as soon as one child is not in the group.
    virtual bool AreAllChildrenInGroup(uint32_t group) const;
    // The system root keeps the word; the base does nothing.
    virtual void SetContextWord(uint32_t /*word*/) {}
    // From the given address up to GetAddressRangeEnd: the first free one.
    // The family is for subnet classes; the base ignores it.
    virtual bool FindFreeAddress(uint32_t& address, uint32_t family = kNoFamily);
    virtual CXNode* InsertNodeAtAvailableAddress(const CProductId& productId, const std::string& description);
    virtual CXNode* InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description);
    // A free 30-bit even address from a new GUID; false (address =
    // GetAddressRangeEnd) when 101 candidates were all taken.
    virtual bool GenerateUniqueID(uint32_t& address);
    // The router transport masks an IPv4 address with the local net mask.
    virtual uint32_t ApplyNetMask(uint32_t address) const { return address; }
    // The router transport answers its local IPv4 address.
    virtual uint32_t GetLocalAddress() const { return 0; }
    // The first run of count free addresses from first on; first becomes its start.
    virtual bool FindFreeAddressRange(uint32_t& first, uint8_t count);
    // Places a node (when given) at the address; subnets use the product
    // identity when the node is absent.
    virtual void AddSubNodeAt(CXNode* node, uint32_t address, const CProductId& productId);
    // c = a swaps the children at a and b; otherwise A moves to b and B to c.
    virtual void SwapNodeIDs(uint32_t a, uint32_t b, uint32_t c);
    virtual void ChangeChildID(uint32_t oldAddress, uint32_t newAddress);
    // Places the child at its own address. Flag bit 0: the child's defaults
    // are set; bit 1: it creates its own children. False when it cannot be
    // placed (null node, a kind this parent cannot hold, address taken).
    virtual bool AddSubNode(CXNode* node, uint32_t flags = 4, bool changed = false);
    // Takes the child at the address out of the list without destroying it:
    // the caller owns it then.
    virtual CXNode* RemoveSubNode(uint32_t address, bool notify);
    // A child counts as changed while it or a descendant holds changes.
    virtual void BeginChildChange();
    virtual void EndChildChange();
    // The system root clears its Building flag here (a field change anywhere in
    // its tree sets it again); other parents have nothing to clear.
    virtual void ClearBuildingFlag() {}
    // Starts the threads of every child that is a parent; queue nodes start their own first.
    virtual void StartThreads(int32_t priority);
    // What is added to an address when a child is numbered for people.
    virtual uint32_t GetAddressDisplayBase() const { return 1; }
    // The exclusive end of the usable addresses.
    virtual uint32_t GetAddressRangeEnd() const { return GetMaxChildren(); }
    // The system root queues the message; the base is a fallback that should not be reached.
    virtual bool SendInternal(CXMsg& msg);
    // A browse-set without fields for the node itself (a deletion when it comes back from a router).
    virtual void SendBrowseSetRequest(bool flag);
    // Both destroy the child at the address with its subtree; false when there is none.
    virtual bool DeleteChildUsingIndex(uint32_t address, uint32_t reason);
    virtual bool DeleteChildByID(uint32_t address, uint32_t reason);
    virtual void ClearChildsNodeStatus(uint16_t bits, uint32_t flag);
    // A child (or a descendant its parent passes up, the origin) is cached;
    // the parent completes when all the children its router announced have.
    virtual void NotifyAChildHasBeenCached(CXNode* child, CXNode* origin);
    // Design side: matching and upload of children.
    // Settles a pending match state (3, 5, 7) once the subtree allows it.
    virtual void UpdateUploadState();
    virtual bool HasUploadableChildren() const;
    virtual bool ClearChildMatches();
    virtual bool UploadChildren(uint32_t arg);
    // At least one child, and every child matched and none pending.
    virtual bool AreAllChildrenHappilyMatched() const;
    virtual void UploadAddHelper(uint32_t address, CXNode* source);
    virtual void UploadDeleteHelper(uint32_t address);
    // Copies the matched node's children into this parent.
    virtual void UploadAdd(bool matchFirst, bool keepAddress);
    // The logic containers create a design child of the source's kind; the base reports.
    virtual CXNode* CreateChildFrom(uint32_t address, CXNode* source);
    virtual void GetContextWord(uint32_t& word) const { word = 0; }
    // Appends every child, in list order; answers GetChildCount.
    virtual uint32_t GetChildren(std::vector<CXNode*>& children) const;
    // The status words of the children GetChildren lists, or-ed together; the
    // walk copies no list, as status reads leave the children as they are.
    uint32_t ChildStatusUnion() const;
    // The children a view lists: every child unless the parent keeps some out
    // of sight. The model's own walks always use GetChildren.
    virtual uint32_t GetShownChildren(std::vector<CXNode*>& children) const { return GetChildren(children); }
    // Discovery collects its on-line routers.
    virtual uint32_t GetOnlineChildren() const { return 0; }
    virtual bool SendSwapNodeIDs(uint32_t a, uint32_t b, uint32_t c, uint32_t destinations);
    // The children cached, and those whose own data is requested but not cached yet.
    virtual void CountChildren(uint32_t& requested, uint32_t& cached) const;
    // Creates and places the node of a version 4.2x record and converts it; null when none was made.
    virtual CXNode* ConvertFromV4Ex(const C42xNode* legacyRecord);
    // Subnets gather their devices' output levels; the base passes the call to its parents.
    virtual void CollectOutputLevels(uint32_t a, uint32_t b);
    // The logic containers take a new logic node on; the base does nothing.
    virtual bool IsRouterReference(CXNode* /*node*/) { return false; }
    // ---- End of the operations CXParent adds ---------------------------------

    // Node operations a parent answers through its child list and lifetime.
    bool IsModified() const override;
    bool IsSavePending() const override;
    size_t GetMemorySize() const override;
    void DestructorHelper() override;
    void DeleteChildrenFast() override;
    void DeleteChildren(uint32_t reason) override;
    uint32_t GetChildCount() const override;
    uint32_t GetFirstChildAddress() const override;
    uint32_t GetChildAddressLimit() const override;
    uint32_t GetMaxChildren() const override { return 0xFFFF; }
    uint32_t CountFlaggedChildren() const override;
    uint32_t GetDescendantCount(bool excludeOwn) const override;
    CXNode* GetNextChild(uint32_t address) const override;
    CXNode* GetPrevChild(uint32_t address) const override;
    CXNode* GetChild(uint32_t address) const override;
    CXNode* GetChildNode(uint32_t address) const override;
    bool CanHaveChildren() const override { return true; }
    bool CanAddChild() const override { return GetChildCount() < GetMaxChildren(); }
    uint32_t GetExpectedChildCount() const override { return m_ExpectedChildCount; }
    void SetExpectedChildCount(uint32_t count) override { m_ExpectedChildCount = count & 0xFFFF; }
    // True when any child (other than the logic containers) is in the group,
    // so a group message travels down every branch that holds a member.
    bool IsInGroup(uint32_t group, uint32_t context) const override;

    // Caching of children: the parent asks for its own data and its
    // children's, counts them in as they report themselves cached and
    // reports, counts and retries what failed.
    void CacheAllChildren(bool recursive, bool ownData) override;
    void SetCachedAllChildren(bool on) override;
    // Marks the whole subtree cached (the flag is the interface's; a parent always marks).
    void SetChildrenCached(bool on) override;
    // Cached := on for the parent and every descendant.
    void SetCached(bool on) override;
    void EvaluateCachedState(bool changed, bool countsEqual, bool anyCount, bool noOldCRC) override;
    // The replies still outstanding below the parent.
    uint32_t NotifyADomainIsMissing(uint32_t context) override;
    void ReportCachingFailures() override;
    void RetryCachingFailures() override;

    // Operations over the subtree: the parent does its own step and passes the
    // call to its children, leaves the groups and logic containers out where
    // groups are concerned, or combines the children's answers.
    void Online(bool on) override;
    void KillThreadAndEvents() override;
    void LoadFinished() override;
    // The parent's record first, then its children's: a loader meets every parent before its children.
    void Save(IRecordWriter* fileManager) override;
    void ApplyPendingChanges() override;
    void PushNodeData(uint16_t mask) override;
    // The children hear of a status change only when it has the Missing bit (4).
    void NodeStatusChangeUpdates(uint32_t status) override;
    bool SetTemporaryAbsoluteMinLevel(uint32_t level, bool send = true) override;
    bool SetTemporaryAbsoluteMaxLevel(uint32_t level, bool send = true) override;
    void RemoveRouterMember(uint32_t member) override;
    void RemoveClusterMember(uint32_t member) override;
    void CleanUpNonSiblingMembers() override;
    void CleanNonExistantClusters(const std::vector<uint32_t>& clusters) override;
    void RouteLogRecord(const void* record, uint32_t length) override;
    void ReplaceConditionRef(uint32_t oldReference, uint32_t newReference) override;
    void RemoveConditionRef(uint32_t reference, bool notify) override;
    void GroupDeleted(uint32_t context) override;
    void CollectGroupsForRemoval(std::vector<uint32_t>& list) override;
    void GetGroupList(std::vector<uint32_t>& list) const override;
    void BuildGroupAssociations() override;
    void ResetCRC() override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override;
    void ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference) override;
    void CollectForReport(std::vector<GroupingRecord>& list, uint32_t flags) override;
    void CheckEmergencyTestTimes(std::vector<EmergencyReportEntry>& list, uint32_t options) override;
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context, std::vector<uint32_t>& counters) override;
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    CXNode* GetFirstNodeFromGroup(uint32_t group, uint32_t subFamily) override;
    bool IsGroupReferenced(uint32_t group) const override;
    void GetChildrenStatus(uint32_t& out) const override;
    bool CheckForDeletion() override;
    uint32_t GetChannels(std::vector<CXNode*>& list, const ChannelFilter& filter, uint32_t statusMask) const override;
    // Group n (not 0) for the parent and every ancestor.
    void GetGroupCount(uint32_t& group) const override;
    uint32_t RemoveFromGroup(uint32_t group, uint32_t id, uint32_t context) override;
    bool RemoveGroup(uint32_t group) override;
    void AddToGroup(uint32_t group, uint32_t context) override;
    bool UpdateDomainGroupMembership(uint32_t group, bool join, uint32_t context) override;
    // Every child leaves its groups; false at the first child that does not.
    bool RemoveFromAllGroups(bool notify) override;
    void CopyConfigurationFrom(const CXNode* other) override;
    // Saving counts the children to save (m_ChildrenToSave) and saves one unit per SaveToFlash call.
    bool SetToBeSaved() override;
    void ChildSaved(bool own) override;
    bool SaveToFlash() override;
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    void SetUnused(uint32_t state) override;
    // Field 14 of a parent combines its own CRC with its children's.
    void UpdateCRC(uint32_t level) override;
    using CXNode::GetCachedCRC;
    uint32_t GetCachedCRC(bool force, bool recursive);
    // The children's objects under the key GetChildrenKey names, each with its own children.
    void SerializeChildren(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                           const std::vector<uint32_t>& keys) override;
    // Reads the elements of the children's array into the children they name; creates none.
    void Deserialize(const rapidjson::Value& object, bool update) override;
    // A folder named after the parent holding its list file and its children's exports.
    void ExportToFileSystem(const std::string& folder) override;
    // The list file: one line per child.
    void ExportToFile(const std::string& folder) override;
    // Logs a line per child, the children of a child first when recursive.
    void DumpTree(uint32_t depth, bool recursive) const;

    // Matching and upload of children: a parent's pairing, comparison and
    // upload reach its children, parent before children, in address order.
    uint32_t MergeMatchState(CXNode* other) override;
    bool Upload(bool update) override;
    bool NeedsCreate() const override;
    bool UploadCreate(void* window) override;
    bool ClearMatch() override;
    bool SetMatchedNode(CXNode* node) override;
    bool MatchWith(CXNode* node, bool clearChildren = true, void* window = nullptr) override;
    void CopyDataTo(CXNode* target, bool keepNewerTimeStamp) const override;
    void HandOverTo(CXNode* target) override;
    void UploadChildrenState(uint32_t state) override;
    void RestoreMatch(CXNode* root) override;
    void RecurseUploadState(uint32_t state) override;
    void ClearMatchAddress() override;
    // Converts the parent's own data, then every legacy child; the legacy child count.
    uint32_t ConvertFromV4(const C42xNode* legacy) override;

    // Versions and sync: a parent answers for itself and its subtree.
    void CleanUpVersions() override;
    // The versions logged over the subtree.
    uint32_t GetVersionSummary() const override;
    // The children first; the parent's own resolution answers.
    bool ResolveConflict(uint32_t context) override;
    void ReportVersions(const std::string& prefix) const override;
    using CXNode::HasVersions;
    // Recursive: true when any descendant has versions; else the parent's own list.
    bool HasVersions(uint32_t context, bool recursive) const;
    // The parent's own versions and the whole subtree's.
    uint32_t GetVersionCount() const override;
    bool IsUnsynchronised() const override;
    // True only when the parent's CRC (checked as its subtree's) and every
    // child's validate; every child is checked.
    bool ValidateCRCs(uint32_t context) override;
    // A child that still answers true ends the call with false.
    bool RequestSyncVerify() override;

    // Message delivery down the tree.
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    // Text-protocol queries that the parent answers by asking its children.
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;

    // Copies. Clone copies the subtree; Clone with a reference makes the copy
    // fit under the reference (its level, subject lock, design flag, newer stamp).
    CXNode* Clone() const override;
    CXNode* Clone(const CXNode* reference) const;
    void Assign(const CXNode& source) override;

    // ---- Helpers of the class ---------------------------------------------------
    // Called on the parent of a node whose match was cleared: the matched
    // states on the way up take their pending forms.
    void MarkMatchChanged();
    // Eight bytes of two decimal digits each, most significant first.
    static uint64_t DecodeBcdSerial(const uint8_t (&bytes)[8]);
    // FindFreeAddress, but false at once when the parent holds GetMaxChildren children.
    bool FindFreeAddressIfRoom(uint32_t& address);
    // Takes the child with the id out of the list (the caller owns it then);
    // null, with an assertion report, when there is none.
    CXNode* RemoveSubNodeUsingNodeID(uint32_t address, bool notify);
    // DeleteChildByID at the child's address; nothing for a null child.
    bool DeleteChildNode(CXNode* child, uint32_t reason);
    // The first child whose reference number (word 2 of field 13) equals the
    // reference, else the first whose address + 1 does.
    CXNode* FindChildByField(uint32_t reference) const;
    // Word 2 of field 13 of a node (0 without it).
    static uint32_t GetReferenceNumber(const CXNode* node);
    // The address of the node at that level on the way to the root; kNoAddress when none.
    uint32_t GetAddressAtLevel(uint16_t level) const;

    // True when the message was a group message of depth 2 and has gone to the members.
    bool HandleGroupMsg(CXMsg& msg);
    // Builds the child a message describes, its record checked against the
    // kind's fields; not yet placed and not yet given the record's fields. Null
    // when it cannot be made, and also (with refused set) when the message's
    // field data does not fit the kind's fields.
    CXNode* CreateChildFromMessage(CXMsg& msg, const CProductId& productId, uint32_t address, bool live,
                                   bool& refused);
    // Places a child built by CreateChildFromMessage.
    bool AddChildFromMessage(const CXMsg& msg, CXNode* node);
    // The receiver of SysXRecursiveFieldsReply: the fields of many children at once.
    void HandleRecursiveFieldReply(CXMsg& msg);
    // "type@address," for every child with a special channel, without the last
    // comma, as much as fits the buffer (always terminated).
    void ListChildrenText(char* buffer, size_t capacity) const;

    // Inserting new nodes.
    CXNode* InsertNewNodeWithGuid(uint32_t address, const CProductId& productId, const std::string& description,
                                  CXNode* conditions = nullptr);
    CXNode* InsertAtFreeAddress(const std::vector<CProductId>& products, uint32_t start, const std::string& baseName);
    CXNode* InsertNodesFromList(uint32_t count, const CProductId& productId, uint32_t start,
                                const std::string& baseName);
    CXNode* InsertProductsAtFreeAddresses(const std::vector<CProductId>& products, uint32_t start,
                                          const std::string& baseName);
    // Copies the node (a clone without reference) into the parent at the
    // node's address; its reference number, or 0 when nothing was copied.
    static uint32_t CopyNodeIntoParent(CXNode* node, CXParent* parent);

    uint32_t GetCachedChildCount() const { return m_CachedChildCount; }
    uint32_t GetChangedChildren() const { return m_ChangedChildren; }
    uint32_t GetChildrenToSave() const { return m_ChildrenToSave; }
    CNodeVector* GetChildList() const { return m_pChildren.get(); }
    // Each concrete parent class gives its list (plain or sorted) in its constructor.
    void SetChildList(std::unique_ptr<CNodeVector> list);

protected:
    // Whether the parent's own fields or variable-length fields hold changes.
    bool HasOwnChanges() const;
    // The child list's own check: reports and answers false without a list.
    bool HasChildList() const;

    std::string m_Text; // the base does not read it
    uint32_t m_ExpectedChildCount = 0;
    uint32_t m_CachedChildCount = 0;
    uint32_t m_ChangedChildren = 0;
    uint32_t m_ChildrenToSave = 0;
    std::unique_ptr<CNodeVector> m_pChildren;
    bool m_bSortedList = false; // m_pChildren is a CSortedNodeVector

private:
    // Logs a change counter that disagrees with the modified children and brings it to 0.
    void RepairChangedChildren(const char* method, uint32_t found, uint32_t previous);
    // A child's address from the "address" member of its element: a number, or
    // an address path whose last part is the address as people see it.
    bool ChildAddressFromJson(const rapidjson::Value& value, uint32_t& address) const;
    // The first child at or above the address, in address order; null when
    // there is none. Walks skip empty addresses through it.
    CXNode* FirstChildFrom(uint64_t address) const;
    // Visits the children GetChildren lists, in that order; the visit must not change the list.
    template <class Visit>
    void VisitChildren(Visit visit) const;
    // The addresses of the children, in order: a walk that may change the
    // list looks each child up again before it uses it.
    std::vector<uint32_t> ChildAddresses() const;
    // Puts a child that a move could not place back at its old address;
    // false (and the child destroyed) when even that fails.
    bool PlaceBack(CXNode* node, uint32_t address);
    // Clone's work: underReference places the copy one level below the reference.
    CXNode* CloneSubtree(const CXNode* reference, bool underReference) const;

    // Steps of MessageIn.
    void MessageForSelf(CXMsg& msg, uint8_t* replyBuffer);
    // Creation or replacement of a direct child from a set-fields message;
    // true when the message has been dealt with.
    bool CreateOrReplaceChild(CXMsg& msg, uint8_t* replyBuffer, uint32_t lower, uint32_t upper,
                              bool& deleteFlag);
    void DeliverToRange(CXMsg& msg, uint8_t* replyBuffer, uint32_t lower, uint32_t upper, bool deleteFlag);
    void DeliverToChild(CXMsg& msg, uint8_t* replyBuffer, uint32_t address, bool deleteFlag);
    // Destroys a child taken out of the list, with its subtree.
    static void DestroyChild(CXNode* child);
};
