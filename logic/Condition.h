#pragma once
// CCondition: one condition (a bracket) of a router's conditions container
// (CConditions). It combines its terms (CConditionTerm, its children, kept in
// insertion order) with one operator chosen by its node kind: AND, NAND, OR or
// NOR. Beside the evaluation it gives the texts that describe it, keeps its
// copies in the routers consistent (version updates, conflict resolution) and
// answers the small questions of the container and the terms: which terms it
// has, which nodes refer to it, which groups its terms use.
//
// Fields (kConditionLayout, network order): 0 the kind name, 3 a word kept
// from a version 4.2x bracket, 8 the name, 10 the status word, 13 word 2 the
// reference number, 14 the CRC.
//
// Conditions run under their container's node lock and the global system
// lock; only ResolveConflict and TraceRefBy take the global lock themselves.
// The property page and the JSON form are in Condition_w.cpp.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/fwd.h>

#include "model/XParent.h"

class CConditionTerm;
class CCondition;

// Condition-reference term objects of a conditions document, read only after
// every condition of the document exists: (the condition, the term object).
using DeferredReferenceTerms = std::vector<std::pair<CCondition*, const rapidjson::Value*>>;

class CCondition : public CXParent {
public:
    // The node kinds of conditions; the kind is the operator.
    enum Kind : uint32_t {
        Bracket_Boolean = 16, // no operator: evaluated as AND after an assertion
        Bracket_And = 17,
        Bracket_Nand = 18,
        Bracket_Or = 19,
        Bracket_Nor = 20
    };
    static constexpr uint32_t kFirstKind = Bracket_Boolean;
    static constexpr uint32_t kLastKind = Bracket_Nor;
    // Field 3: the word taken over from a version 4.2x bracket.
    static constexpr unsigned kLegacyWordField = 3;
    // Node flag set at construction.
    static constexpr uint32_t kConditionNodeFlag = VersionsShown;
    // Expression texts nest at most this deep ("???" below).
    static constexpr uint32_t kMaxExpressionDepth = 10;

    CCondition(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CCondition() override;

    // ---- CXNode operations the condition overrides ------------------------------------------
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    bool SendToMe(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations,
                  int32_t routerHint = -1) override;
    // Design conditions only: every term gives its group back first.
    bool SyncToRouter() override;
    bool IsHandledCommand(uint32_t operation) const override;
    // The Missing bit never sticks to a condition.
    uint16_t SetNodeStatus(uint32_t bits, uint32_t context) override;
    void UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context) override;
    bool GetToolTipText(bool skip, std::string& out) const override;
    uint32_t GetLogicKind() const override { return 4; }
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    bool IsConfigurationEqual(const CXNode* other) const override;
    bool NeedsCreate() const override;
    bool ResolveConflict(uint32_t context) override;
    uint32_t GetLatestTimestamp() const override;
    uint32_t GetEarliestTimestamp() const override;
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    // The groups the terms use; a reference term's condition is asked once
    // only, so circular references end.
    void GetGroups(std::vector<uint32_t>& list) const override;

    // Property page and JSON (Condition_w.cpp).
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    // Appends the condition's object to the document's "operations" array.
    void SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys) override;

    // ---- CXParent operations the condition overrides ----------------------------------------
    CXNode* InsertNodeAtAvailableAddress(const CProductId& productId, const std::string& description) override;
    CXNode* InsertNodeAtAddress(uint32_t address, const CProductId& productId,
                                const std::string& description) override;
    bool AddSubNode(CXNode* node, uint32_t flags = 4, bool changed = false) override;
    CXNode* RemoveSubNode(uint32_t address, bool notify) override;
    bool DeleteChildByID(uint32_t address, uint32_t reason) override;
    bool IsRouterReference(CXNode* node) override;

    // ---- The operations CCondition adds to the virtual interface, in order ------------------
    // Not used: reports and answers false.
    virtual bool ConditionStub();
    // Reads a condition object of a conditions document into this new
    // condition; its reference terms go to deferred (Condition_w.cpp).
    virtual void DeserializeCondition(const rapidjson::Value& object, DeferredReferenceTerms& deferred, bool send);
    // ---- End of the operations CCondition adds ------------------------------------------------

    // Evaluation: 1 met, 0 not met. time: local wall-clock seconds (MyTime);
    // depth: the nesting of condition references so far; dateOnly: only the
    // date terms of an AND condition count (schedules).
    uint32_t IsLogicMet(uint32_t time, uint32_t depth, bool dateOnly);

    // Texts.
    // "AND(a, b)", "NOT(a)" and the like; "???" at depth 10.
    std::string GetExpressionText(uint32_t depth) const;
    // A term's part of an expression: a reference term names its condition's
    // expression (with "NOT " when inverted), any other term its description.
    static std::string GetTermExpressionText(const CConditionTerm& term, uint32_t depth);
    // The listing of the terms for the diagnostics log.
    std::string TermInfo() const;
    // Logs the nodes of the referenced-by set.
    void TraceRefBy() const;

    // Terms.
    // The children that are terms, in child order; a child that is not a term
    // is reported and left out.
    std::vector<CConditionTerm*> GetTerms() const;
    // A term of kind 26, 27, 30 or 31: the condition needs inputs of a router.
    bool HasInputTerm() const;
    // Every light-level term asks its router for its data.
    void RequestLightLevelData();
    // The container's message entry: an input value or a light level for the
    // terms of that group (and source).
    void SetInputValue(uint32_t group, uint32_t source, uint32_t value);
    void SetLightLevel(uint32_t group, uint32_t level);
    bool HasConditionRefTerm() const;
    // Whether a condition-reference term holds the reference.
    bool HasConditionRefTermTo(uint32_t reference) const;
    std::vector<CConditionTerm*> GetConditionRefTerms() const;
    // The analogue and switch terms.
    std::vector<CConditionTerm*> GetInputTerms() const;
    // The groups of the terms, skipping conditions already in visited.
    void CollectGroups(std::vector<uint32_t>& list, std::set<const CCondition*>& visited) const;

    // The nodes whose condition reference names this condition; filled by the
    // container's reference trace.
    void AddToReferencedBy(CXNode* node) { m_ReferencedBy.insert(node); }
    void ClearReferencedBy() { m_ReferencedBy.clear(); }
    const std::set<CXNode*>& GetReferencedBy() const { return m_ReferencedBy; }

    // The circular-reference search of the container: the visited mark and
    // one step of the depth-first walk. A condition already on the path adds
    // a copy of the path to found.
    bool IsVisited() const { return m_bVisited; }
    void SetVisited(bool on) { m_bVisited = on; }
    void CircularWalk(std::vector<CCondition*> path, std::vector<std::vector<CCondition*>>& found);

    // The kind's operator.
    static bool IsConditionKind(uint32_t kind) { return kind >= kFirstKind && kind <= kLastKind; }

private:
    // The referenced condition of a reference term in the local router's
    // container, or null.
    static CCondition* ReferencedCondition(const CConditionTerm& term);
    // Marks field 3 changed and, when live, sends the changes.
    void MarkTermsChanged();
    // The master copy of this condition, when the condition is a router's copy.
    CXParent* MasterContainer() const;

    std::set<CXNode*> m_ReferencedBy;
    bool m_bVisited = false;
};
