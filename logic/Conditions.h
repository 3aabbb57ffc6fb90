#pragma once
// CConditions: a router's condition container (node kind 15 "Conditions" at
// the pseudo-subnet address 0xFFFC). Its children are the conditions
// (CCondition), kept sorted by node id; a condition's id is the condition
// reference that routing entries, schedule entries, keys and condition-
// reference terms hold. The container resolves and evaluates references,
// feeds input values and light levels from action messages to its terms,
// numbers new conditions (the local router's container is the master list of
// all of them), removes the references to a deleted condition, merges
// identical conditions on upload and runs the circular-reference and
// input-mismatch diagnostics.
//
// The container's node lock is "CConditions::m_pcs". Operations that take the
// global system lock take it before the node lock.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/fwd.h>

#include "logic/Condition.h"
#include "model/EventLinkSequence.h"
#include "model/queue/XQueue.h"

class CConditionTerm;
class CXEvents;

class CConditions : public CXQueue {
public:
    static constexpr uint32_t kKind = 15;
    static constexpr uint32_t kAddress = 0xFFFC;
    static constexpr uint16_t kQueueSize = 2048;
    static constexpr uint32_t kDefaultMaxConditions = 100;
    // The term kinds the container looks at.
    static constexpr uint32_t kTermConditionRef = 28;
    static constexpr uint32_t kTermAnalogue = 26;
    static constexpr uint32_t kTermSwitch = 27;
    static constexpr uint32_t kTermLastScene = 30;
    static constexpr uint32_t kTermLightLevel = 31;
    // The action code of a light-sensor reading.
    static constexpr uint8_t kActionLightSensorResult = 42;

    CConditions(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CConditions() override;

    // Installs the model's evaluation hook (CXNode::EvaluateCondition ends in
    // IsBracketLogicMet of the container it finds), and the system root's
    // request for the light-level terms' data after caching.
    static void InstallEvaluator();

    // ---- Node operations the container overrides -----------------------------------------------
    void DestructorHelper() override;
    size_t GetMemorySize() const override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    uint32_t GetMaxChildren() const override;
    uint32_t GetMaxAddress() const override { return 0x3FFFFFFF; }
    uint32_t GetAddressRangeEnd() const override { return 0x3FFFFFFE; }
    std::string GetAddressPrefix() const override { return "C"; }
    std::string GetTypeName() const override;
    uint32_t GetLogicKind() const override { return 4; }
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    bool AddSubNode(CXNode* node, uint32_t flags = 4, bool changed = false) override;
    CXNode* RemoveSubNode(uint32_t address, bool notify) override;
    CXNode* InsertNodeAtAvailableAddress(const CProductId& productId, const std::string& description) override;
    CXNode* InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description) override;
    bool DeleteChildUsingIndex(uint32_t address, uint32_t reason) override;
    bool DeleteChildByID(uint32_t address, uint32_t reason) override;
    // The second argument is the local-only flag: set, only the terms of this
    // container let go of the reference.
    void RemoveConditionRef(uint32_t reference, bool localOnly) override;
    bool IsRouterReference(CXNode* node) override;
    CXNode* CreateChildFrom(uint32_t address, CXNode* source) override;
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;

    // ---- Evaluation ------------------------------------------------------------------------------
    // 1 when the condition with the id (the reference) is met, or when there is
    // no such condition; depth is already counted by the caller.
    uint32_t IsBracketLogicMet(uint32_t time, uint32_t reference, uint32_t depth, bool dateOnly);

    // ---- Upload (design side) ---------------------------------------------------------------------
    static constexpr uint32_t kUploadMatchOnly = 1000;
    static constexpr uint32_t kUploadReplace = 1001;
    static constexpr uint32_t kUploadMerge = 1002;
    using CXQueue::Upload;
    // The container takes part in an upload: its conditions are uploaded through it.
    bool IsUploadable() const override { return true; }
    uint32_t Upload(uint32_t mode, bool flag);
    const std::map<uint32_t, uint32_t>& GetUploadAddressMap() const { return m_UploadAddressMap; }

    // ---- Diagnostics --------------------------------------------------------------------------------
    // Every circle of condition references, each as the conditions in walk order.
    void StartCCSearch(std::vector<std::vector<CCondition*>>& paths);
    std::string CreateCCPathString(const std::vector<CCondition*>& path) const;
    // The logging check for circles of two conditions.
    void TraceCircularConditions();
    // The analogue and switch terms whose kind does not fit the input that feeds them.
    void CheckForInputConditionMismatch(const std::vector<CXNode*>& inputs,
                                        std::vector<std::pair<CXNode*, CXNode*>>& out);
    bool HasCorrespondingInputSourceAndGroup(const std::vector<CXNode*>& inputs, const CXNode* term) const;
    void GetConditionsWithoutInputSource(const std::vector<CXNode*>& inputs, std::vector<CXNode*>& out) const;
    // Every light-level term asks its router for its data.
    void RequestLightLevelData();
    void TraceRefBy();

    // ---- Lookup ---------------------------------------------------------------------------------------
    // A condition's address chosen at random, or -1 when none is there.
    uint32_t GetRandomCondition() const;
    // The child at the list index when it is a condition; null otherwise.
    CCondition* GetConditionAtIndex(size_t index) const;
    // The conditions, in id order.
    std::vector<CCondition*> GetConditions() const;

    // ---- Group sequences --------------------------------------------------------------------------------
    // Rebuilds the group sequence map from the groups the terms use: for each
    // group, the routing sequences of the container that touch it.
    void CalculateGroupSequences(CXEvents* routings);
    size_t GetGroupSequenceCount() const { return m_GroupSequences.size(); }
    // The routing sequences kept for a group (none when it has no entry).
    const std::vector<std::unique_ptr<EventLinkSequence>>* GetGroupSequences(uint32_t group) const
    {
        const auto it = m_GroupSequences.find(group);
        return it != m_GroupSequences.end() ? &it->second : nullptr;
    }

    // ---- JSON form (Conditions_w.cpp) -------------------------------------------------------------------
    void SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys) override;
    void ForEachCondition(rapidjson::Value& object,
                          rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                          const std::vector<uint32_t>& keys);
    void Deserialize(const rapidjson::Value& object, bool update) override;
    // The new condition, or null when the object names none.
    CCondition* DeserializeCondition(const rapidjson::Value& object, DeferredReferenceTerms& deferred, bool send);

private:
    // The master container: the local router node's conditions container (null when none).
    CXParent* GetMasterContainer() const;
    // Whether this container carries the local-domain flag.
    bool IsLocalDomainContainer() const { return HasFlag(Design); }
    // Steps of MessageIn.
    void FeedTerms(CXMsg& msg);
    // The circle search's walk from a condition.
    void WalkReferences(CCondition* condition, std::vector<CCondition*> path,
                        std::vector<std::vector<CCondition*>>& paths);
    // One pass of the upload's merge; whether it deleted anything.
    bool MergeIdenticalConditions();
    static bool AreConditionsIdentical(const CCondition& a, const CCondition& b);
    // The local router node's container: the conditions that condition-reference terms name.
    CCondition* FindReferencedCondition(uint32_t reference) const;

    std::map<uint32_t, uint32_t> m_UploadAddressMap; // source id -> address here
    uint32_t m_FirstNewIndex = 0;
    // The conditions that were there before the upload added new ones: the
    // new ones are the others, wherever their ids sort them.
    std::vector<const CXNode*> m_ExistingBeforeUpload;
    // The reference terms the merge has redirected already.
    std::set<const CXNode*> m_RedirectedTerms;
    std::vector<uint32_t> m_DeleteList;
    // Group number -> its sequence records (owned).
    std::map<uint32_t, std::vector<std::unique_ptr<EventLinkSequence>>> m_GroupSequences;
};
