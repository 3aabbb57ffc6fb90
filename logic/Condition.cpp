/*
 * Folds the results of a condition's child terms into one met or not-met answer, and keeps the
 * condition's copies in the master list and the routers in step. Evaluation, texts, timestamps and
 * group collection walk the vector that GetTerms builds afresh on each call. Reference terms lead
 * on to other conditions, so the recursive walks carry a guard: a depth for texts, a visited set
 * for groups, the m_bVisited mark for the circular search. An insertion into a copy without the
 * Design flag is repeated on the master copy that MasterContainer finds, while deleting a term of
 * a Design condition is announced to the routers.
 */
#include "logic/Condition.h"

#include <algorithm>
#include <memory>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "logic/ConditionTerm.h"
#include "logic/RouterDeletionNotice.h"
#include "model/Legacy42xNode.h"
#include "model/NodeCatalogue.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/SysXMsgTrace.h"
#include "model/records/Entity.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "Condition";

// Feature words of the log lines.
constexpr uint32_t kFeatureMessages = 0x400C;
constexpr uint32_t kFeatureRefBy = 0x8000C;

// Language texts.
constexpr uint32_t kTextAlways = 175;
constexpr uint32_t kTextAnd = 177;
constexpr uint32_t kTextNand = 180;
constexpr uint32_t kTextNever = 181;
constexpr uint32_t kTextNor = 183;
constexpr uint32_t kTextNoTerms = 184;
constexpr uint32_t kTextOneTerm = 185;
constexpr uint32_t kTextOr = 186;
constexpr uint32_t kTextTerms = 187;

// Commands a condition is never asked for: they would walk its terms as devices.
constexpr uint16_t kCmdRecursiveTransientRequest = 82;
constexpr uint16_t kCmdRecursiveFieldsRequest = 91;

// The command bits of the messages conditions and terms handle.
constexpr uint32_t kHandledCommandBits = 0x2003;

constexpr uint32_t kStatusMissing = 0x4;
// Bit 3, the value 8: field masks carry one bit for each field number.
constexpr uint16_t kLegacyWordMask = 1u << CCondition::kLegacyWordField;

// A term deleted because its condition is edited.
constexpr uint32_t kReasonEdit = 6;
// A node added by a copy between routers also goes to the master copy.
constexpr uint32_t kAddFlagCopyToMaster = 0x8;

// The data a light-level term asks its router for: fields 10 and 11, answered as a reply.
constexpr uint32_t kLightLevelRequest = 0x70C00;
// Both words carry 0xC00, which is bit 10 plus bit 11, one for each field; they differ only in the
// bits above.
constexpr uint32_t kLightLevelReply = 0x90C00;

// The container kind whose children are conditions.
constexpr uint32_t kConditionsKind = 15;

const std::string& Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

// The separator depends on the text so far, not on the position: after a first term with an empty
// text, the second gets no comma. The depth is passed on unchanged, so the caller must already
// have raised it.
std::string JoinTerms(const std::vector<CConditionTerm*>& terms, uint32_t depth)
{
    std::string text;
    for (const CConditionTerm* term : terms) {
        if (!text.empty())
            text += ", ";
        text += CCondition::GetTermExpressionText(*term, depth);
    }
    return text;
}

// The router copy of the condition with the newest time stamp, which wins a
// conflict; the system root searches its routers for it.
CCondition* MostRecentVersion(const CCondition& condition)
{
    // The system root is preferred; the plain root is only the fallback, and without either there
    // is no version to compare.
    CSysXRoot* root = condition.GetSystemRoot();
    if (root == nullptr)
        root = condition.GetRoot();
    if (root == nullptr)
        return nullptr;
    CXNode* newest = nullptr;
    root->GetMostRecentVersion(condition.GetID(), newest);
    // A null result of the search passes through the cast as null, so the caller has one test for
    // "none found" and "not a condition".
    return dynamic_cast<CCondition*>(newest);
}

} // namespace

// A child list that the base constructor already made is kept. One must exist afterwards, because
// GetTerms reports an assertion and returns no terms without it.
CCondition::CCondition(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXParent(productId, id, productInfo)
{
    // Terms keep small consecutive ids: the plain vector finds them by id.
    if (GetChildList() == nullptr)
        SetChildList(std::make_unique<CNodeVector>());
    InitNodeData(std::make_unique<NodeDataWithBlock<180>>(this, &kConditionLayout));
    SetFlag(kConditionNodeFlag, true);
}

CCondition::~CCondition()
{
    // The set holds plain pointers to nodes owned elsewhere; clearing it deletes none of them.
    m_ReferencedBy.clear();
}

// ---- Node operations -----------------------------------------------------------------------------

void CCondition::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    // Traced before the base class gets the message, which it receives by non-const reference and
    // may alter.
    TraceSysXMsgToLog(msg, kFeatureMessages, "MessageIn - ");
    CXParent::MessageIn(msg, replyBuffer);
}

bool CCondition::SendToMe(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations,
                          int32_t routerHint)
{
    if (command == kCmdRecursiveTransientRequest || command == kCmdRecursiveFieldsRequest)
        return false;
    return CXParent::SendToMe(command, parameter, dataWord, destinations, routerHint);
}

// A condition without the Design flag is refused before any term gives up its group.
bool CCondition::SyncToRouter()
{
    if (!HasFlag(Design)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    for (CConditionTerm* term : GetTerms())
        term->RemoveGroup(term->GetGroup(), true);
    return CXParent::SyncToRouter();
}

bool CCondition::IsHandledCommand(uint32_t operation) const
{
    // One common bit is enough: 0x2000 or 0x1 is handled, 0x4 is not.
    return (operation & kHandledCommandBits) != 0;
}

// Only the Missing bit is filtered out: bits 0x6 reach the base class as 0x2. The base class is
// called even when nothing remains, so its return value stays the answer.
uint16_t CCondition::SetNodeStatus(uint32_t bits, uint32_t context)
{
    // A condition lives in its router's memory: it is never missing on its own.
    if ((bits & kStatusMissing) != 0) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CCondition::SetNodeStatus - Missing @ %s", GetAddressPath().c_str());
        bits &= ~kStatusMissing;
    }
    return CXParent::SetNodeStatus(bits, context);
}

void CCondition::UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context)
{
    DIAG_LOG(DF_NODES, DL_WARNING, 0, "Updating all version of %s", GetLocationText().c_str());
    // The context serves only as a yes or no here: any value but 0 becomes true.
    SendToOtherRouters(routerNode, msg, context != 0);
}

// With skip set, the answer is false and out stays untouched.
bool CCondition::GetToolTipText(bool skip, std::string& out) const
{
    if (skip)
        return false;
    // AND is the preset, so a condition of kind Bracket_Boolean is described the way IsLogicMet
    // evaluates it.
    uint32_t kindText = kTextAnd;
    switch (GetSubFamily()) {
    case Bracket_Nand:
        kindText = kTextNand;
        break;
    case Bracket_Or:
        kindText = kTextOr;
        break;
    case Bracket_Nor:
        kindText = kTextNor;
        break;
    default:
        break;
    }
    FormatString(out, "%s - ", Text(kindText).c_str());
    const size_t count = GetTerms().size();
    // Zero terms and one term have complete texts of their own; from two on, the number is put
    // before the plural word, as in "3" and the text for terms.
    if (count > 1) {
        std::string part;
        out += FormatString(part, "%u %s", static_cast<unsigned>(count), Text(kTextTerms).c_str());
    } else {
        out += Text(count == 0 ? kTextNoTerms : kTextOneTerm);
    }
    return true;
}

uint32_t CCondition::ConvertFromV4(const C42xNode* legacy)
{
    // The copy needs the full four bytes that the buffer holds. A null or shorter source only
    // skips this step; the base conversion runs in either case.
    if (legacy != nullptr && legacy->GetFieldLength(2) >= 4) {
        uint8_t word[4] = {};
        if (legacy->GetFieldData(2, 0, 3, word)) {
            SetFieldResult result;
            SetField(result, kLegacyWordField, word, false);
        }
    }
    return CXParent::ConvertFromV4(legacy);
}

bool CCondition::IsConfigurationEqual(const CXNode* other) const
{
    const auto* condition = dynamic_cast<const CCondition*>(other);
    // Names the CXNode comparison directly, passing over CXParent, because the children are
    // compared one by one below.
    if (condition == nullptr || !CXNode::IsConfigurationEqual(other))
        return false;
    if (GetChildCount() != condition->GetChildCount())
        return false;
    // The larger limit of the two, so that a child beyond the end of the shorter list is still
    // met. Children are paired by address: with terms at 1 and 2 here and 1 and 3 there, the
    // counts agree, but address 2 has a partner on one side only and the answer is false.
    const uint32_t limit = std::max(GetChildAddressLimit(), condition->GetChildAddressLimit());
    for (uint32_t index = 0; index < limit; ++index) {
        const CXNode* mine = GetChild(index);
        const CXNode* theirs = condition->GetChild(index);
        if (mine == nullptr && theirs == nullptr)
            continue;
        if (mine == nullptr || theirs == nullptr || !mine->IsConfigurationEqual(theirs))
            return false;
    }
    return true;
}

// A condition inside a container can be created only once that container has its match. If the
// condition has no match itself, the matched container decides: it must be of the conditions kind
// and have no child under this id. With a match, the base class decides.
bool CCondition::NeedsCreate() const
{
    const CXParent* container = GetParent();
    if (container == nullptr) {
        if (GetMatchedNode() == nullptr)
            return false;
    } else if (container->GetMatchedNode() == nullptr) {
        return false;
    }
    if (GetMatchedNode() == nullptr) {
        // The container cannot be null here: a condition with neither container nor matched node
        // has already returned above.
        const CXNode* matchedContainer = container->GetMatchedNode();
        if (matchedContainer->GetSubFamily() != kConditionsKind)
            return false;
        return matchedContainer->GetChild(GetID()) == nullptr;
    }
    return CXParent::NeedsCreate();
}

bool CCondition::ResolveConflict(uint32_t context)
{
    // The global lock is taken first and the root node's lock second; both are held until the new
    // terms are in place. Keep this order, since code that takes the two the other way round could
    // deadlock with it.
    CCSLockGuard global(&GetGlobalLock(), "CCondition::ResolveConflict");
    CXNode* root = GetRootNode();
    CCSLockGuard rootLock(root != nullptr ? root->GetLock() : nullptr, "CCondition::ResolveConflict");

    CCondition* newest = MostRecentVersion(*this);
    // The terms are read from a private clone, because the base class's work and the deletion of
    // this condition's own terms come before the reading. The pointer frees the clone on every
    // return.
    std::unique_ptr<CXNode> copy(newest != nullptr ? newest->Clone() : nullptr);
    const auto* source = dynamic_cast<const CCondition*>(copy.get());
    // Catches both cases at once: no newest version was found, or the clone is not a condition.
    // Nothing has been changed yet.
    if (source == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (!CXParent::ResolveConflict(context))
        return false;

    // The winner's terms replace this condition's.
    SendBrowseSetRequest(false);
    // The old terms must go before the loop, since the new ones are created under the ids of the
    // source terms and could meet an occupied address.
    DeleteChildrenFast();
    for (const CConditionTerm* term : source->GetTerms()) {
        CXNode* node = GetNodeCatalogue().CreateNode(term->GetProductId(), term->GetID(), false);
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        term->CopyMatchState(node, 0);
        // A node that was not accepted still belongs to this loop, which deletes it and goes on
        // with the next term.
        if (!AddSubNode(node, 0, false)) {
            ReportAssert(kModule, __LINE__);
            delete node;
            continue;
        }
        node->ApplyPendingChanges();
    }
    return true;
}

// The newest stamp of the condition and its terms together: own stamp 100 with terms at 90 and 120
// gives 120. Without terms it is the own stamp.
uint32_t CCondition::GetLatestTimestamp() const
{
    uint32_t latest = GetTimeStamp();
    for (const CConditionTerm* term : GetTerms())
        latest = std::max(latest, term->GetTimeStamp());
    return latest;
}

uint32_t CCondition::GetEarliestTimestamp() const
{
    uint32_t stamp = 0;
    for (const CConditionTerm* term : GetTerms())
        stamp = std::max(stamp, term->GetTimeStamp());
    return stamp;
}

void CCondition::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                    const std::vector<uint32_t>& groups)
{
    for (CConditionTerm* term : GetTerms())
        term->CollectDiagnostics(list, flags, groups);
}

void CCondition::GetGroups(std::vector<uint32_t>& list) const
{
    // The set lives for this one call and is shared by the whole recursion, so a condition reached
    // by two routes adds its groups once.
    std::set<const CCondition*> visited;
    CollectGroups(list, visited);
}

// ---- Parent operations ----------------------------------------------------------------------------

CXNode* CCondition::InsertNodeAtAvailableAddress(const CProductId& productId, const std::string& description)
{
    if (productId.GetSubFamily() == kNoSubFamily)
        ReportAssert("ProductInfo", __LINE__);
    const CEntity* info = GetNodeCatalogue().GetProductInfo(productId);
    // A product that the catalogue does not know does not end the insertion; the address search
    // then runs with kNoFamily.
    const uint32_t family = info != nullptr ? static_cast<uint32_t>(info->GetFamily()) : kNoFamily;
    uint32_t address = 0;
    if (FindFreeAddress(address, family))
        return InsertNodeAtAddress(address, productId, description);
    ReportAssert(kModule, __LINE__);
    DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
             "CCondition::InsertNodeAtAvailableAddress unable to insert because it can't find a free address. "
             "Address = %u, description = %s",
             static_cast<unsigned>(address), description.c_str());
    return nullptr;
}

CXNode* CCondition::InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description)
{
    CXNode* term = CXParent::InsertNodeAtAddress(address, productId, description);
    if (term == nullptr)
        return nullptr;
    // Counted after the insertion, so the third term of a Design condition gets number 3. On a
    // router's copy the number that the master copy gave replaces it; without a master copy the
    // local count stays.
    uint32_t number = GetChildCount();
    if (!HasFlag(Design)) {
        // A router's copy: the master copy of the condition gets the term too.
        if (CXParent* master = MasterContainer())
            number = CopyNodeIntoParent(term, master);
        else
            ReportAssert(kModule, __LINE__);
    }
    // The number is set before the change is marked, because MarkTermsChanged sends at once when
    // the condition is live.
    term->SetRefNumber(number, false);
    MarkTermsChanged();
    return term;
}

bool CCondition::AddSubNode(CXNode* node, uint32_t flags, bool changed)
{
    if (!CXParent::AddSubNode(node, flags, changed))
        return false;
    NotifyObservers(ONT_UpdateNode, 0);
    // The default flags, 4, do not contain 0x8, so an ordinary addition stays local; flags of 0xC
    // would also copy the node. A Design condition never copies, being the master itself.
    if ((flags & kAddFlagCopyToMaster) != 0 && !HasFlag(Design)) {
        if (CXParent* master = MasterContainer())
            CopyNodeIntoParent(node, master);
        else
            ReportAssert(kModule, __LINE__);
    }
    return true;
}

CXNode* CCondition::RemoveSubNode(uint32_t address, bool notify)
{
    CXNode* removed = CXParent::RemoveSubNode(address, notify);
    // Observers are told even when the address held no node and null is returned.
    NotifyObservers(ONT_UpdateNode, 0);
    return removed;
}

bool CCondition::DeleteChildByID(uint32_t address, uint32_t reason)
{
    CXNode* term = GetChild(address);
    if (term == nullptr)
        return false;
    // On a router's copy the deletion stays local, and only an edit marks the terms as changed;
    // other reasons delete without causing an update.
    if (!HasFlag(Design)) {
        if (!CXParent::DeleteChildByID(address, reason))
            return false;
        if (reason == kReasonEdit)
            MarkTermsChanged();
        return true;
    }

    // The routers' copies go too.
    CRouterDeletionNotice notice(*term);
    // The notice is built from the term beforehand, since the term cannot be read after its
    // deletion. A refused deletion returns before the notice is sent to the routers.
    if (!CXParent::DeleteChildByID(address, reason))
        return false;
    notice.SendToAllRouters(GetSystemRoot());
    return true;
}

// Does more than its name asks: on a router's copy it copies the node into the master condition.
// The answer is true on every path, even when no master copy was found.
bool CCondition::IsRouterReference(CXNode* node)
{
    if (HasFlag(Design))
        return true;
    if (CXParent* master = MasterContainer())
        CopyNodeIntoParent(node, master);
    else
        ReportAssert(kModule, __LINE__);
    return true;
}

bool CCondition::ConditionStub()
{
    ReportAssert(kModule, __LINE__);
    return false;
}

// ---- Evaluation -----------------------------------------------------------------------------------

uint32_t CCondition::IsLogicMet(uint32_t time, uint32_t depth, bool dateOnly)
{
    const uint32_t kind = GetSubFamily();
    DIAG_LOG(DF_CONDITIONS, DL_INFO, 0, "CCondition::IsLogicMet SF:%s - (Time_RealT %u, Depth %u, bTimeOnly %s)",
             GetSubFamilyName().c_str(), static_cast<unsigned>(time), static_cast<unsigned>(depth),
             dateOnly ? "true" : "false");
    // Schedules ask for the date alone: only an AND condition has date terms that may refuse.
    if (dateOnly && kind != Bracket_And)
        return 1;

    const std::vector<CConditionTerm*> terms = GetTerms();
    // start is the result if no term decides; stop is the term result that decides at once. AND
    // and NAND use 1 and 0, so the first unmet term ends the loop; OR and NOR use 0 and 1, so the
    // first met term does.
    uint32_t start = 1;
    uint32_t stop = 0;
    switch (kind) {
    case Bracket_And:
    case Bracket_Nand:
        break;
    case Bracket_Or:
    case Bracket_Nor:
        // Without terms the loop never runs and start stands: an empty AND or OR is met, an empty
        // NAND or NOR, after the inversion below, is not. GetExpressionText words these cases as
        // always and never, so change both together.
        start = terms.empty() ? 1 : 0;
        stop = 1;
        break;
    default:
        ReportAssert(kModule, __LINE__);
        break;
    }

    uint32_t result = start;
    for (CConditionTerm* term : terms) {
        const uint32_t r = term->IsMet(time, depth, dateOnly);
        DIAG_LOG(DF_CONDITIONS, DL_INFO, 0, "CCondition::IsLogicMet pTerm->IsMet - SF:%s - Result:%u",
                 term->GetSubFamilyName().c_str(), static_cast<unsigned>(r));
        if (r == stop) {
            // The deciding term turns start round. AND with terms 1, 0, 1 goes from 1 to 0 at the
            // second term, and the third is not asked.
            result = start == 0 ? 1 : 0;
            break;
        }
    }
    // Inverted only after the loop, so NAND and NOR share the search of AND and OR: NOR with terms
    // 0 and 0 keeps 0, which becomes 1.
    if (kind == Bracket_Nand || kind == Bracket_Nor)
        result = result == 0 ? 1 : 0;
    return result;
}

// ---- Texts ----------------------------------------------------------------------------------------

std::string CCondition::GetExpressionText(uint32_t depth) const
{
    if (depth >= kMaxExpressionDepth)
        return "???";
    const uint32_t kind = GetSubFamily();
    const std::vector<CConditionTerm*> terms = GetTerms();
    if (terms.empty())
        return Text(kind == Bracket_And || kind == Bracket_Or ? kTextAlways : kTextNever);
    const std::string joined = JoinTerms(terms, depth + 1);
    // With one term, AND and OR change nothing and the term stands alone, while NAND and NOR both
    // come down to a plain NOT.
    const bool single = terms.size() == 1;
    switch (kind) {
    case Bracket_And:
        return single ? joined : "AND(" + joined + ")";
    case Bracket_Nand:
        return (single ? "NOT(" : "NAND(") + joined + ")";
    case Bracket_Or:
        return single ? joined : "OR(" + joined + ")";
    case Bracket_Nor:
        return (single ? "NOT(" : "NOR(") + joined + ")";
    default:
        return joined;
    }
}

std::string CCondition::GetTermExpressionText(const CConditionTerm& term, uint32_t depth)
{
    // A reference that leads to no condition, such as the fixed always and never references, falls
    // through to the term's own name. An inverted reference to an OR of a and b reads "NOT OR(a,
    // b)".
    if (term.GetSubFamily() == Term_ConditionRef) {
        if (const CCondition* condition = ReferencedCondition(term))
            return (term.IsInverted() ? "NOT " : "") + condition->GetExpressionText(depth + 1);
    }
    return term.GetFullName();
}

std::string CCondition::TermInfo() const
{
    std::string text = "\n----TermInfo----\n";
    for (const CConditionTerm* term : GetTerms()) {
        std::string part;
        text += FormatString(part, "  [NodeID=%u", static_cast<unsigned>(term->GetID()));
        if (term->GetSubFamily() == Term_ConditionRef)
            text += FormatString(part, " | BracketRef=%u]", static_cast<unsigned>(term->GetConditionRef()));
        text += term->GetFullName();
        text += "\n";
    }
    text += "----End of Term Info----\n\n";
    return text;
}

void CCondition::TraceRefBy() const
{
    // Held over the whole loop, so that the check whether a node is alive and the reading of its
    // path fall under the same hold.
    CCSLockGuard global(&GetGlobalLock(), "CCondition::TraceRefBy");
    DIAG_LOG(kFeatureRefBy, DL_DETAIL, 0, "**** RefBy ***** %s *****", GetAddressPath().c_str());
    for (const CXNode* node : m_ReferencedBy) {
        // A node deleted since the trace collected it is only a dangling address.
        const CXNode* alive = IsNodeAlive(node);
        if (alive == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        DIAG_LOG(kFeatureRefBy, DL_DETAIL, 0, "                            RefBy - %s", alive->GetAddressPath().c_str());
    }
}

// ---- Terms ----------------------------------------------------------------------------------------

std::vector<CConditionTerm*> CCondition::GetTerms() const
{
    // The caller gets its own vector and may erase from it, as the filter methods below do,
    // without touching the child list. The pointers stay owned by the condition and must not be
    // used after a term is deleted.
    std::vector<CConditionTerm*> terms;
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return terms;
    }
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        auto* term = dynamic_cast<CConditionTerm*>(child);
        if (term == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        terms.push_back(term);
    }
    return terms;
}

bool CCondition::HasInputTerm() const
{
    for (const CConditionTerm* term : GetTerms()) {
        const uint32_t kind = term->GetSubFamily();
        // Wider than GetInputTerms, which leaves out last-scene and light-level terms. References
        // are not followed: an input term inside a referenced condition does not count here.
        if (kind == Term_Analog || kind == Term_Switch || kind == Term_LastScene || kind == Term_LightLevel)
            return true;
    }
    return false;
}

void CCondition::RequestLightLevelData()
{
    for (CConditionTerm* term : GetTerms()) {
        if (term->GetSubFamily() == Term_LightLevel)
            term->RequestData(kLightLevelRequest, kLightLevelReply, false);
    }
}

void CCondition::SetInputValue(uint32_t group, uint32_t source, uint32_t value)
{
    // Each term is offered the value; the choice by group and source is not made here.
    for (CConditionTerm* term : GetTerms())
        term->InputValue(group, source, value);
}

void CCondition::SetLightLevel(uint32_t group, uint32_t level)
{
    for (CConditionTerm* term : GetTerms())
        term->LightLevel(group, level);
}

bool CCondition::HasConditionRefTerm() const
{
    return !GetConditionRefTerms().empty();
}

bool CCondition::HasConditionRefTermTo(uint32_t reference) const
{
    // Compares the stored numbers without looking up a condition, so it also finds the always and
    // never references and those whose condition does not exist.
    for (const CConditionTerm* term : GetConditionRefTerms()) {
        const uint32_t local = term->GetConditionRef();
        DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0, "LocalBRef %u == ParamBRef %u", static_cast<unsigned>(local),
                 static_cast<unsigned>(reference));
        if (local == reference)
            return true;
    }
    return false;
}

std::vector<CConditionTerm*> CCondition::GetConditionRefTerms() const
{
    std::vector<CConditionTerm*> terms = GetTerms();
    // The order of the remaining terms is kept.
    terms.erase(std::remove_if(terms.begin(), terms.end(),
                               [](const CConditionTerm* term) { return term->GetSubFamily() != Term_ConditionRef; }),
                terms.end());
    return terms;
}

std::vector<CConditionTerm*> CCondition::GetInputTerms() const
{
    std::vector<CConditionTerm*> terms = GetTerms();
    terms.erase(std::remove_if(terms.begin(), terms.end(),
                               [](const CConditionTerm* term) {
                                   const uint32_t kind = term->GetSubFamily();
                                   return kind != Term_Analog && kind != Term_Switch;
                               }),
                terms.end());
    return terms;
}

void CCondition::CollectGroups(std::vector<uint32_t>& list, std::set<const CCondition*>& visited) const
{
    // Circular references would otherwise walk for ever.
    if (!visited.insert(this).second)
        return;
    for (const CConditionTerm* term : GetTerms()) {
        // A reference term adds the groups of its condition in place of its own; one that leads to
        // no condition adds nothing. With A and B referring to each other, A enters, then B, and
        // the second visit to A returns at once.
        if (term->GetSubFamily() == Term_ConditionRef) {
            if (const CCondition* condition = ReferencedCondition(*term))
                condition->CollectGroups(list, visited);
            continue;
        }
        term->GetGroups(list);
    }
}

// The path is taken by value, so each branch extends its own copy and needs no step back. Marks
// are only set here: they must be cleared with SetVisited before a new search, or the walk stops
// at the first condition.
void CCondition::CircularWalk(std::vector<CCondition*> path, std::vector<std::vector<CCondition*>>& found)
{
    // This test must come before the visited test, because a condition on the path is already
    // marked and the circle would go unnoticed. For A to B to A, the second arrival at A finds the
    // path A, B and stores it. Conditions that led to the circle are stored too: entering from C
    // gives C, A, B.
    if (std::find(path.begin(), path.end(), this) != path.end())
        found.push_back(path);
    // A condition reached again by another route, but not on the path, ends here without a find:
    // two terms that lead to the same condition are no circle.
    if (m_bVisited)
        return;
    m_bVisited = true;
    path.push_back(this);
    for (const CConditionTerm* term : GetConditionRefTerms()) {
        if (CCondition* condition = ReferencedCondition(*term))
            condition->CircularWalk(path, found);
    }
}

// ---- Helpers --------------------------------------------------------------------------------------

CCondition* CCondition::ReferencedCondition(const CConditionTerm& term)
{
    const uint32_t reference = term.GetConditionRef();
    // These two references are fixed results without a condition behind them, so no lookup is
    // made. Callers must expect null for them as well as for a reference that is not found.
    if (reference == kConditionAlways || reference == kConditionNever)
        return nullptr;
    return dynamic_cast<CCondition*>(term.FindInRouterConditions(reference));
}

void CCondition::MarkTermsChanged()
{
    // The mark comes first so that the update of a live condition includes it; a condition that is
    // not live only keeps the mark.
    MarkFieldsChanged(kLegacyWordMask);
    if (IsLive())
        UpdateHardware(true, true);
}

CXParent* CCondition::MasterContainer() const
{
    // The master list is the conditions container of the program's own router
    // node: the root's local domain, else the process-wide local node.
    CXParent* conditions = nullptr;
    if (CSysXRoot* root = GetRoot()) {
        if (CXDomain* local = root->GetLocalDomain())
            conditions = local->GetConditionsContainer();
    }
    // Also reached when the root exists but has no local domain, or that domain has no conditions
    // container.
    if (conditions == nullptr)
        conditions = GetLocalNode().GetConditionsContainer();
    // Returns the condition with the same id inside the container, not the container itself. Null
    // means no container, no child with that id, or a child that cannot hold terms.
    return conditions != nullptr ? dynamic_cast<CXParent*>(conditions->GetChild(GetID())) : nullptr;
}
