#pragma once
// CXGroup: one group of lights of a groups container (CXGroups). The node id
// is the group number; sub-family 12 is a group, 13 the Ungrouped group (0)
// and 14 the Broadcast group (0xFFFF).
//
// Fields (network order, kXGroupLayout):
//   field 0   the sub-family name
//   field 5   the flags word: stored, sent and uploaded, never read bit by bit
//   field 8   the name (at most 63 characters)
//   field 9   bytes 0-7 the last colour; the other bytes stay 0
//   field 10  the node status word
//   field 11  the LastScenesRecord
//   field 13  word 2 the reference number
//   field 14  the CRC
// Variable-length fields: two CGroupMemb lists, 0 the cluster members
// (ClusterIds of the router networks that use the group), 1 the router
// members (RouterMemberNumbers of the routers that use it).
//
// A group of the local domain (node flag bit 2) is the workgroup-wide copy:
// it sends its fields and its cluster list to every router, and takes in
// what a router's group learns (the mirror step of MessageIn). A router's
// group sends its router list to its own router.
//
// Every operation runs under the global system lock, taken by the callers;
// HasPresenceDetection takes it itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "model/XNode.h"

class CGroupMemb;
class CXGroups;
struct HueSaturationRecord;

// Node field 11: the scene each block last recalled and the scene of the
// whole group, 16-bit words in network order; 0xFFFF when none.
struct LastScenesRecord {
    static constexpr size_t kSize = 24;
    static constexpr unsigned kBlocks = 8;
    static constexpr unsigned kGroupWord = 8;
    static constexpr uint16_t kNone = 0xFFFF;

    uint8_t bytes[kSize] = {};

    // Words 0-8 at kNone, 9-11 at 0: the record of a new group.
    static LastScenesRecord Initial();
    uint16_t GetWord(unsigned word) const;
    void SetWord(unsigned word, uint16_t value);
};
static_assert(sizeof(LastScenesRecord) == LastScenesRecord::kSize, "the record is the 24 bytes of field 11");

class CXGroup : public CXNode {
public:
    // The sub-families the class serves.
    static constexpr uint32_t kGroupKind = 12;
    static constexpr uint32_t kUngroupedKind = 13;
    static constexpr uint32_t kBroadcastKind = 14;
    static constexpr uint32_t kUngroupedGroup = 0;
    static constexpr uint32_t kBroadcastGroup = 0xFFFF;
    // Fields.
    static constexpr unsigned kFlagsField = 5;
    static constexpr unsigned kNameField = 8;
    static constexpr unsigned kColourField = 9;
    static constexpr unsigned kLastScenesField = 11;
    // Node status bit: the copies of the scene record disagree.
    static constexpr uint32_t kStatusConflict = 0x80;
    // Root flag under which no group sends a hardware update.
    static constexpr uint32_t kRootNoGroupUpdates = 0x1000000;

    CXGroup(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    CXGroup(uint32_t subFamily, uint32_t number);
    ~CXGroup() override;

    // ---- CXNode operations the group overrides ------------------------------------------------
    size_t GetMemorySize() const override;
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    // The second argument is not used.
    void UpdateHardware(bool stampWithClock, bool updateVersions) override;
    // A group is never missing.
    void SetMissing(bool /*missing*/, bool /*markChanged*/) override {}
    bool IsOnlineHardware() const override { return false; }
    // A group is no member of groups: an assertion and false.
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    // The group's own number unless it is 0 or listed already.
    void GetGroups(std::vector<uint32_t>& list) const override;
    bool IsSelectable() const override;
    bool IsEditable() const override;
    std::string GetTypeName() const override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    void ModifySynchedConditionRef(uint32_t /*oldReference*/, uint32_t /*newReference*/) override {}
    // Groups 1-0xFFFE only.
    void Save(IRecordWriter* fileManager) override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    // The matched node takes a differing flags word; true then.
    bool IsUploadNeeded(uint32_t context) const override;
    // The container uploads the groups' names; a group is no uploaded node.
    bool IsUploadable() const override { return false; }
    // Unnamed.
    bool IsEmpty() const override;
    void RemoveRouterMember(uint32_t member) override;
    void RemoveClusterMember(uint32_t cluster) override;
    void CleanUpNonSiblingMembers() override;
    // clusters: the ClusterIds that exist, as host-order numbers.
    void CleanNonExistantClusters(const std::vector<uint32_t>& clusters) override;

    // ---- The operations CXGroup adds ------------------------------------------------------------
    // No caller reaches it: false.
    virtual bool IsGroupOperationSupported() const;
    // Groups 0 and 0xFFFF: the container's address path, "." and the group's
    // name text; others the group's own address path.
    virtual std::string GetGroupText(bool withParents, uint32_t context) const;

    // ---- Member lists (network-order values; true when the list changed) ------------------------
    bool AddClusterMember(uint32_t cluster, bool markChanged);
    bool RetireClusterMember(uint32_t cluster, bool markChanged);
    bool AddRouterMember(uint32_t member, bool markChanged);
    bool RetireRouterMember(uint32_t member, bool markChanged);
    bool ReplaceClusterMember(uint32_t oldCluster, uint32_t newCluster);
    bool IsClusterMember(uint32_t cluster) const;
    bool IsRouterMember(uint32_t member) const;
    CGroupMemb* GetClusterMembers() const;
    CGroupMemb* GetRouterMembers() const;
    uint32_t GetClusterMembWordCount() const;
    uint32_t GetRouterMembWordCount() const;
    uint32_t GetMemberCount() const;
    // Merges the cluster list into the node's first variable-length field.
    void ApplyClusterMembersTo(CXNode* node);
    // The other group's router list takes this group's values.
    void ApplyRouterMembersTo(CXGroup* group, bool markChanged);
    // The value of the cluster list's removal flag when it was last sent.
    bool GetLastClusterRemovalFlag() const { return m_bLastClusterRemoval != 0; }

    // ---- Sending the member lists ---------------------------------------------------------------
    // The cluster list (command 122), to every router when toAllRouters.
    void UpdateHardwareCM(bool toAllRouters);
    // The router list (command 121), to the group's own router.
    void UpdateHardwareRM();

    // ---- Scene record ---------------------------------------------------------------------------
    bool LogLastOperation(const CXMsg& msg);
    bool LogSceneRecall(uint32_t code);
    bool SetLastScene(uint32_t code);
    bool SetLastSceneInBlock(uint32_t block, uint32_t code);
    bool SetLastSceneInGroup(uint32_t code);
    uint16_t GetLastSceneInBlock(uint32_t block) const;
    uint16_t GetLastSceneInGroup() const;
    LastScenesRecord GetLastScenes() const;
    // A received record: the block and group words it names replace the group's.
    SetFieldResult MergeLastScenes(const LastScenesRecord* record);

    // ---- Colour ---------------------------------------------------------------------------------
    // Field 9 bytes 0-7.
    ColourValue GetLastColour() const;
    // Whether it changed.
    bool SetLastColour(const ColourValue& colour, bool track);
    // The routing engine's record, kept in memory only: not in the field store, never sent.
    HueSaturationRecord GetHueSaturation() const;
    void SetHueSaturation(const HueSaturationRecord& record);

    // ---- Flags word (field 5) -------------------------------------------------------------------
    uint32_t GetFlagsWord() const;
    bool SetFlagsWord(uint32_t value, bool track);

    // ---- Texts ----------------------------------------------------------------------------------
    // Eight entries, "NSR" for none, joined by ":".
    static std::string GetLastScenesText(const LastScenesRecord& record);
    // The scene of the whole group (word 8).
    static std::string GetLastSceneText(const LastScenesRecord& record);

    // ---- Other ----------------------------------------------------------------------------------
    bool HasPresenceDetection() const;
    void Trace(uint32_t featureWord, const char* caller) const;

private:
    void Init(uint32_t number);
    // The local domain's groups container of the group's root; null without.
    CXGroups* LocalGroupsContainer() const;
    // The mirror step of MessageIn for a router's group.
    void MirrorIntoLocalDomain(CXMsg& msg, uint16_t command);
    // Sends the list with the command; the shared steps of UpdateHardwareCM/RM.
    void SendMemberList(CGroupMemb* list, uint16_t command, uint16_t parameter, bool toAllRouters,
                        const char* caller);
    void SetLastScenes(const LastScenesRecord& record);

    // The hue and saturation record as two words, as the routing engine keeps it.
    uint32_t m_HueSaturation0 = 0;
    uint32_t m_HueSaturation1 = 0;
    uint8_t m_bLastClusterRemoval = 0;
};

// The short text of a scene code (its low byte): "%u" of code + 1 below 128,
// the special scenes' texts above.
std::string GetSceneCodeShortText(uint32_t code);
