/*
 * Holds the conditions of one router, feeds them the input values and light levels that arrive in
 * messages, and answers whether a condition is met. Evaluation enters through a hook given to the
 * model by InstallEvaluator and ends in IsBracketLogicMet, which keeps intermediate results per
 * thread while conditions refer to each other. A container outside the local domain also mirrors
 * its conditions into a master container, whose addresses the references use. Deleting with the
 * remove-references reason clears those references across the router. Upload copies the conditions
 * of a matched node and then merges identical ones, redirecting references before duplicates are
 * deleted.
 */
#include "logic/Conditions.h"

#include "logic/XEvents.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

#include "devices/KeyBase.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/TimeState.h"
#include "logic/ConditionTerm.h"
#include "logic/RouterDeletionNotice.h"
#include "model/ContainerNodeData.h"
#include "model/NodeData.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMessageNames.h"
#include "system/RootServices.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/WfmAction.h"
#include "products/NodeFactory.h"
#include "settings/MachineProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "Conditions";
constexpr const char* kDesignModule = "Conditions_w";
constexpr const char* kWrapperModule = "SysXMessageWrapper";
constexpr const char* kNodeDataModule = "NodeData";

constexpr uint32_t kTextTypeName = 189;

// Feature words of the container's log lines.
constexpr uint32_t kFeatureMessageIn = 0x10000E;
constexpr uint32_t kFeatureInputTrace = 0x400C;
constexpr uint32_t kFeatureRefBy = 0x8000C;
constexpr uint32_t kFeatureGeneral = 0;

// The reason that removes the references to a deleted condition.
constexpr uint32_t kReasonRemoveReferences = 6;
// AddSubNode's reason flag that also copies the condition into the master container.
constexpr uint32_t kFlagCopyToMaster = 8;
// The hidden property.
constexpr uint32_t kHiddenProperty = 6;
// The input types of algorithm 8: an analogue input, a switch input and the
// input type that only feeds analogue terms.
constexpr uint32_t kInputTypeSwitch = 7;
constexpr uint32_t kInputTypeAnalogue = 9;
constexpr uint32_t kInputTypeAnalogueOnly = 13;
// Byte 96 of field 3 of an input node: the input configuration word (word 24).
constexpr unsigned kInputConfigField = 3;
constexpr unsigned kInputConfigWord = 24;
// Word 24 occupies bytes 96 to 99, so the field needs at least 100 bytes before the word may be
// read.
constexpr uint16_t kInputConfigMinLength = 100;

// Upload states of algorithm 4.
constexpr uint32_t kUploadStateBuilding = 1;
constexpr uint32_t kUploadStateBuilt = 11;

uint32_t KindOf(const CXNode& node)
{
    return node.GetSubFamily();
}

// The evaluation hook of the model: CXNode::EvaluateCondition has checked
// the depth and the reserved references and counted this step.
uint32_t EvaluateBracket(CXNode* container, uint32_t time, uint32_t bracketId, uint32_t depth, uint32_t context)
{
    // The model passes a plain node, and only a conditions container can look the reference up.
    // With another node the answer is 1, met, the same as for a condition that is not found.
    auto* conditions = dynamic_cast<CConditions*>(container);
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    return conditions->IsBracketLogicMet(time, bracketId, depth, context != 0);
}

// One nesting of evaluations on a thread: the results of the conditions
// already evaluated at a depth, so that conditions that reach the same
// condition by several paths (a circle through ORs among them) evaluate it
// once per depth instead of once per path.
struct EvaluationScope {
    // Counts the evaluations in progress on this thread. 0 marks the next call as the outermost
    // one, which resets the results and sets the time and dateOnly they belong to.
    uint32_t nesting = 0;
    uint32_t time = 0;
    bool dateOnly = false;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> results; // (reference, depth) -> result
};
// One scope per thread, so evaluations on different threads do not mix their results and the scope
// needs no lock of its own.
thread_local EvaluationScope t_evaluation;

// Input type and number of an input node (word 24 of its field 3); false
// (both all ones) when the field is too short.
bool ReadInputConfig(const CXNode& input, uint32_t& type, uint32_t& number)
{
    // The outputs are set before the test, because CheckForInputConditionMismatch goes on with
    // them without looking at the return value.
    type = 0xFFFF;
    number = 0xFFFF;
    const NodeData* data = input.GetNodeData();
    if (data == nullptr || data->GetFieldLength(kInputConfigField) < kInputConfigMinLength) {
        ReportAssert(kNodeDataModule, __LINE__);
        return false;
    }
    // The low half is the type and the high half the number: 0x00020007 gives type 7, number 2.
    const uint32_t word = data->GetFieldU32(kInputConfigField, kInputConfigWord);
    type = word & 0xFFFF;
    number = word >> 16;
    return true;
}

// The group of an input node: the common group of its input functions, its
// own when it is a key, else that of its first key.
uint32_t InputGroupOf(const CXNode& input)
{
    // Stays 0 when the node is no key and has no key among its children.
    uint32_t group = 0;
    if (const auto* key = dynamic_cast<const CKeyBase*>(&input)) {
        key->GetInputConditionType(group);
        return group;
    }
    if (const auto* device = dynamic_cast<const CXParent*>(&input)) {
        std::vector<CXNode*> children;
        device->GetChildren(children);
        for (const CXNode* child : children)
            if (const auto* key = dynamic_cast<const CKeyBase*>(child)) {
                // The first key decides for the whole device; later keys are not looked at.
                key->GetInputConditionType(group);
                return group;
            }
    }
    return group;
}

} // namespace

// ---- Construction and destruction ----------------------------------------------------------

CConditions::CConditions(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    SetChildList(std::make_unique<CSortedNodeVector>());
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    // The queue adopts this lock when its thread starts.
    CreateOwnNodeLock("CConditions::m_pcs");
}

CConditions::~CConditions()
{
    // A derived class has to stop the thread in its own destructor, because its part of the object
    // is already gone when this one runs. The call below is the last resort.
    if (IsThreadRunning())
        DIAG_LOG(kLogFeature, DL_ERROR, 0, "KillThreadAndEvents() should be called on the derived Destructor on %s",
                 GetName(0).c_str());
    KillThreadAndEvents();
    // DestructorHelper stops the thread once more, so KillThreadAndEvents must tolerate being
    // called repeatedly.
    DestructorHelper();
}

void CConditions::InstallEvaluator()
{
    // Has to run before conditions are evaluated through the model. The services are read, changed
    // in one entry and written back, so that the other entries keep their values.
    SetBracketLogicEvaluator(&EvaluateBracket);
    // After caching, the system root has the conditions ask for their light levels.
    RootGroupServices services = GetRootGroupServices();
    services.requestLightLevelTermData = [](CXNode* node) {
        if (auto* conditions = dynamic_cast<CConditions*>(node))
            conditions->RequestLightLevelData();
        else
            ReportAssert(kModule, __LINE__);
    };
    SetRootGroupServices(services);
}

// The inner block gives the node lock back before the thread is stopped. Queued messages are
// handled under that same lock, so holding it while stopping the thread could block both sides.
void CConditions::DestructorHelper()
{
    {
        CCSLockGuard node(GetLock(), "CConditions::DestructorHelper");
        m_GroupSequences.clear();
        m_UploadAddressMap.clear();
        m_DeleteList.clear();
        m_ExistingBeforeUpload.clear();
    }
    KillThreadAndEvents();
    CXQueue::DestructorHelper(false);
}

// ---- Node operations -----------------------------------------------------------------------

size_t CConditions::GetMemorySize() const
{
    // Counts a flat 8 bytes for each entry of the address map; the other collections are not
    // included.
    return CXQueue::GetMemorySize() + sizeof(CConditions) + 8 * m_UploadAddressMap.size();
}

void CConditions::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    // The direct path takes the node lock itself, while MessageFromQ relies on its caller for it.
    // Both then do the same work.
    CCSLockGuard node(GetLock(), "CConditions::MessageIn");
    // The terms get the new values before the message goes on to the children, so an evaluation
    // started from there already sees them.
    FeedTerms(msg);
    CXParent::MessageIn(msg, replyBuffer);
}

void CConditions::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    // Queued messages arrive under the global system lock and the node lock.
    FeedTerms(msg);
    // Calls the CXParent version by name, which passes over this class's own MessageIn and its
    // second feeding of the terms.
    CXParent::MessageIn(msg, replyBuffer);
}

// Expects the node lock to be held. One action message can carry an input value, a light level or
// both, and the two are handled independently.
void CConditions::FeedTerms(CXMsg& msg)
{
    if (msg.GetWords() == nullptr || !msg.HasOperation()) {
        ReportAssert(kWrapperModule, __LINE__);
        return;
    }
    // Only action messages carry values for terms. Other commands are at most traced here and
    // still reach CXParent::MessageIn through the caller.
    if (msg.GetCommand() != SysXAction) {
        if (DiagShouldLog(kFeatureMessageIn, DL_DETAIL))
            TraceSysXMsgToLog(msg, kFeatureMessageIn, "CConditions::MessageIn()");
        return;
    }
    const uint8_t* payload = msg.GetPayload();
    // The record is read as a block of fixed size, so a missing or short payload has to stop here.
    if (payload == nullptr || msg.GetPayloadSize() < WfmAction::kSize) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const WfmAction record = WfmAction::FromBytes(payload);
    const uint32_t group = msg.GetGroup();
    const std::vector<CCondition*> conditions = GetConditions();

    // Source 0 means that the message has no polled input. Input sources are therefore numbered
    // from 1.
    const uint16_t source = record.GetPolledIndex();
    if (source != 0) {
        // The level is tested first so that the trace text is not built for each message when
        // nobody reads it.
        if (DiagShouldLog(kFeatureInputTrace, DL_DETAIL)) {
            std::string trace;
            TraceSysXMsg(msg, trace, this);
            DIAG_LOG(kFeatureInputTrace, DL_DETAIL, 0, "CConditions::MessageIn() %s", trace.c_str());
        }
        const uint16_t value = record.GetPolledValue();
        // Nothing is filtered here: each condition gets the group and source along with the value.
        for (CCondition* condition : conditions)
            condition->SetInputValue(group, source, value);
    }

    // Only the low byte of the scene word holds the action; the higher bits are masked off before
    // comparing.
    if ((record.GetScene() & 0xFF) == kActionLightSensorResult) {
        const uint32_t v = record.GetValue();
        // 0..254 maps to 0..200; only the low 8 bits of the quotient are kept.
        const uint32_t level = ((v * 200u) / 254u) & 0xFFu;
        for (CCondition* condition : conditions)
            condition->SetLightLevel(group, level);
    }
}

uint32_t CConditions::GetMaxChildren() const
{
    return GetMachineProfile().GetUInt("Max conditions", kDefaultMaxConditions);
}

std::string CConditions::GetTypeName() const
{
    return GetLang().GetTextA(kTextTypeName);
}

uint32_t CConditions::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // Answered with 0 before the base class is asked, so value stays untouched and the container
    // does not offer this property.
    if (id == kHiddenProperty)
        return 0;
    return CXQueue::GetProperty(id, value, descriptor, first);
}

void CConditions::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                     const std::vector<uint32_t>& groups)
{
    for (CCondition* condition : GetConditions())
        condition->CollectDiagnostics(list, flags, groups);
}

bool CConditions::AddSubNode(CXNode* node, uint32_t flags, bool changed)
{
    if (!CXQueue::AddSubNode(node, flags, changed))
        return false;
    // Sent only after the node has been added, so observers find it in the container.
    NotifyObservers(ONT_UpdateNode, 0, node);
    // The flag is a single bit. CreateChildFrom passes 7, which lacks the 8, so uploaded copies
    // are not mirrored by this step.
    if ((flags & kFlagCopyToMaster) && !IsLocalDomainContainer()) {
        CXParent* master = GetMasterContainer();
        // The test against this keeps the master container from copying a node into itself.
        if (master != nullptr && master != this)
            CXParent::CopyNodeIntoParent(node, master);
    }
    return true;
}

CXNode* CConditions::RemoveSubNode(uint32_t address, bool notify)
{
    CXNode* node = CXQueue::RemoveSubNode(address, notify);
    // Observers are told whatever notify says, since that parameter only goes to the base class.
    // The removed node is returned and not deleted here.
    if (node != nullptr)
        NotifyObservers(ONT_UpdateNode, 0, node);
    return node;
}

CXNode* CConditions::InsertNodeAtAvailableAddress(const CProductId& productId, const std::string& description)
{
    uint32_t address = 0;
    if (!FindFreeAddress(address)) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return InsertNodeAtAddress(address, productId, description);
}

CXNode* CConditions::InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description)
{
    CXNode* node = CXQueue::InsertNodeAtAddress(address, productId, description);
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // A provisional number for a router's copy: the master container's number replaces it below if
    // there is one.
    node->SetRefNumber(GetChildCount(), true);
    if (!IsLocalDomainContainer()) {
        // A router's copy: the master list of all conditions holds it too, under one number.
        CXParent* master = GetMasterContainer();
        // CopyNodeIntoParent returns the number under which the master holds the copy, and
        // references are looked up there by that number.
        if (master != nullptr && master != this)
            node->SetRefNumber(CXParent::CopyNodeIntoParent(node, master), true);
    }
    return node;
}

bool CConditions::DeleteChildUsingIndex(uint32_t address, uint32_t reason)
{
    if (!CXQueue::DeleteChildUsingIndex(address, reason))
        return false;
    // References are cleared only for this reason. With another reason they stay, and
    // IsBracketLogicMet then treats the missing condition as met.
    if (reason == kReasonRemoveReferences) {
        RemoveConditionRef(address, false);
        UpdateHardware(false, false);
    }
    return true;
}

bool CConditions::DeleteChildByID(uint32_t address, uint32_t reason)
{
    CXNode* child = GetChild(address);
    if (child == nullptr)
        return false;
    // Outside the local domain only this container's copy is removed: the master's copy, the other
    // routers and the references are left alone. The answer is true even when the removal found
    // nothing.
    if (!IsLocalDomainContainer()) {
        CXNode* removed = RemoveSubNodeUsingNodeID(address, reason != 0);
        if (removed != nullptr)
            CXNode::DeleteNode(removed);
        return true;
    }
    // The routers' copies go too.
    CRouterDeletionNotice notice(*child);
    if (!CXQueue::DeleteChildByID(address, reason))
        return false;
    // The notice was built from the child while it still existed, and is sent only once the
    // deletion has succeeded. The child pointer must not be used from here on.
    notice.SendToAllRouters(GetSystemRoot());
    if (reason == kReasonRemoveReferences) {
        RemoveConditionRef(address, false);
        UpdateHardware(false, false);
    }
    return true;
}

// Clears the own conditions first. With localOnly false it goes on to routings, scheduler and the
// nodes below; the calls made from here pass true, so a sweep that reaches a conditions container
// again stops after its own conditions instead of starting over.
void CConditions::RemoveConditionRef(uint32_t reference, bool localOnly)
{
    for (CCondition* condition : GetConditions())
        condition->RemoveConditionRef(reference, true);
    if (localOnly)
        return;
    CXNode* router = GetRouterNode();
    // Routings and scheduler are reached through the domain, so the container must belong to a
    // router that is one.
    auto* domain = dynamic_cast<CXDomain*>(router);
    if (domain == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (CXParent* routings = domain->GetRoutingsContainer())
        routings->RemoveConditionRef(reference, true);
    if (CXParent* scheduler = domain->GetSchedulerContainer())
        scheduler->RemoveConditionRef(reference, true);
    // Keys and the other nodes below the routers clear theirs.
    if (domain->HasFlag(Design)) {
        // On the design side the sweep starts at the system root and covers more than this router;
        // otherwise it stays within the domain.
        if (CXNode* root = GetSystemRootNode())
            root->RemoveConditionRef(reference, true);
    } else {
        domain->RemoveConditionRef(reference, true);
    }
}

bool CConditions::IsRouterReference(CXNode* node)
{
    // The answer is true on each path. What the call achieves is the copy in the master container,
    // which the local domain's container does not need.
    if (IsLocalDomainContainer())
        return true;
    CXParent* master = GetMasterContainer();
    if (master != nullptr && master != this)
        CXParent::CopyNodeIntoParent(node, master);
    else
        ReportAssert(kModule, __LINE__);
    return true;
}

// ---- Evaluation ----------------------------------------------------------------------------

uint32_t CConditions::IsBracketLogicMet(uint32_t time, uint32_t reference, uint32_t depth, bool dateOnly)
{
    // The depth limit is the model's (CXNode::EvaluateCondition): it logs the
    // circle once, at the innermost step, and answers 0 there.
    if (reference == kConditionAlways)
        return 1;
    // The two reserved references are answered before the lock is taken and before the child list
    // is searched.
    if (reference == kConditionNever)
        return 0;
    // Time 0 stands for now. It is replaced before the scope stores it, so that nested steps that
    // receive this time compare equal and can share results.
    if (time == 0)
        time = MyTimeNow(false, true);

    // Held during the whole evaluation. A reference to another condition of this container comes
    // back here on the same thread, so the lock must be re-entrant.
    CCSLockGuard node(GetLock(), "CConditions::IsBracketLogicMet");
    EvaluationScope& scope = t_evaluation;
    const bool outermost = scope.nesting == 0;
    if (outermost) {
        scope.results.clear();
        scope.time = time;
        scope.dateOnly = dateOnly;
    }
    // A nested call with another time or dateOnly is a different question, and neither reads nor
    // stores results in this scope.
    const bool sameEvaluation = outermost || (scope.time == time && scope.dateOnly == dateOnly);
    // Depth belongs to the key because the depth limit can change an answer: condition 5 reached
    // at depth 2 may still be evaluated where depth 3 is cut off. The two are kept as separate
    // entries.
    const auto key = std::make_pair(reference, depth);
    if (!outermost && sameEvaluation) {
        if (auto found = scope.results.find(key); found != scope.results.end())
            return found->second;
    }

    auto* condition = dynamic_cast<CCondition*>(GetChild(reference));
    if (condition == nullptr) {
        // The assert fires only when a child of another class sits at the address. An empty
        // address is just logged.
        if (GetChild(reference) != nullptr)
            ReportAssert(kModule, __LINE__);
        // The log counts conditions from 1, so reference 4 appears as condition 5.
        DIAG_LOG(DF_CONDITIONS, DL_WARNING, 0, "Cannot Find Condition %lu",
                 static_cast<unsigned long>(reference + 1));
        // A missing condition counts as met, so a dangling reference does not block what depends
        // on it. The answer is not stored in the scope.
        return 1;
    }
    ++scope.nesting;
    uint32_t result = 0;
    // The counter must go back down when the evaluation throws. Otherwise this thread would no
    // longer see a call as outermost and would keep using old results.
    try {
        result = condition->IsLogicMet(time, depth, dateOnly);
    } catch (...) {
        --scope.nesting;
        if (outermost)
            scope.results.clear();
        throw;
    }
    --scope.nesting;
    if (outermost)
        scope.results.clear();
    else if (sameEvaluation)
        scope.results[key] = result;
    return result;
}

// ---- Lookup ---------------------------------------------------------------------------------

std::vector<CCondition*> CConditions::GetConditions() const
{
    // Returns a separate list of pointers, so callers can loop over it while the container
    // changes. The pointers do not keep the conditions alive.
    std::vector<CCondition*> list;
    std::vector<CXNode*> children;
    GetChildren(children);
    list.reserve(children.size());
    for (CXNode* child : children) {
        if (auto* condition = dynamic_cast<CCondition*>(child))
            list.push_back(condition);
        else
            ReportAssert(kModule, __LINE__);
    }
    return list;
}

CCondition* CConditions::GetConditionAtIndex(size_t index) const
{
    // The index is a position in the child list, not an address as GetChild takes. The answer is
    // null when the child there is no condition.
    const CNodeVector* list = GetChildList();
    if (list == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return dynamic_cast<CCondition*>(list->GetAt(index));
}

uint32_t CConditions::GetRandomCondition() const
{
    // The generator is shared by all containers and threads and seeded once, at the first call;
    // the mutex guards the draw.
    static std::mutex lock;
    static std::mt19937 generator(static_cast<uint32_t>(std::time(nullptr)));
    const uint32_t limit = GetChildAddressLimit();
    // Besides the empty container this catches limit 0, which would make the modulo below a
    // division by zero.
    if (GetChildCount() == 0 || limit == 0)
        return kConditionAlways;
    uint32_t address = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        address = static_cast<uint32_t>(generator() % limit);
    }
    // The draw runs over addresses, not over conditions, so gaps count. With a limit of 10 and 4
    // addresses in use, about 6 of 10 draws hit a gap and return kConditionAlways.
    return GetChild(address) != nullptr ? address : kConditionAlways;
}

CXParent* CConditions::GetMasterContainer() const
{
    // The root's local domain is the program's own router node.
    if (CSysXRoot* root = GetRoot()) {
        // The root's local domain has precedence; the local node is the fallback when there is no
        // root or no local domain yet. Callers test the result for null and for being this
        // container.
        if (CXDomain* local = root->GetLocalDomain())
            return local->GetConditionsContainer();
    }
    return GetLocalNode().GetConditionsContainer();
}

CCondition* CConditions::FindReferencedCondition(uint32_t reference) const
{
    if (reference == kConditionAlways || reference == kConditionNever)
        return nullptr;
    // References hold addresses of the master container, so the search goes there even when this
    // container has a condition at the same address.
    const CXParent* master = GetMasterContainer();
    if (master == nullptr)
        master = this;
    return dynamic_cast<CCondition*>(master->GetChild(reference));
}

// ---- Circular references -------------------------------------------------------------------

void CConditions::StartCCSearch(std::vector<std::vector<CCondition*>>& paths)
{
    const std::vector<CCondition*> conditions = GetConditions();
    // The visited marks stay set from one start to the next, so the references of a condition are
    // followed once in the whole search. They must be clear at the start, which is why they are
    // reset afterwards.
    for (CCondition* condition : conditions)
        WalkReferences(condition, {}, paths);
    for (CCondition* condition : conditions)
        condition->SetVisited(false);
    // Marks may have been set in the master container's conditions too.
    if (CXParent* master = GetMasterContainer(); master != nullptr && master != this) {
        std::vector<CXNode*> children;
        master->GetChildren(children);
        for (CXNode* child : children)
            if (auto* condition = dynamic_cast<CCondition*>(child))
                condition->SetVisited(false);
    }

    DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0, "\nvListofBracketLists.size = %u\nCCs Found:\n",
             static_cast<unsigned>(paths.size()));
    for (const std::vector<CCondition*>& path : paths)
        DIAG_LOG(kFeatureGeneral, DL_WARNING, 0, "%s", CreateCCPathString(path).c_str());
    DIAG_LOG(kFeatureGeneral, DL_WARNING, 0, "---*END*--- CConditions::StartCCSearch\n\n");
}

void CConditions::WalkReferences(CCondition* condition, std::vector<CCondition*> path,
                                 std::vector<std::vector<CCondition*>>& paths)
{
    // Tested before the visited mark, because the condition that closes a circle has been visited
    // already. For A to B to A the walk arrives at A with path {A, B} and records it. Entered from
    // C the path is {C, A, B}, so a path may have a lead-in.
    if (std::find(path.begin(), path.end(), condition) != path.end())
        paths.push_back(path);
    // Ends the recursion, on circles above all. A circle that can only be reached through an
    // already visited condition is not walked a second time.
    if (condition->IsVisited())
        return;
    condition->SetVisited(true);
    path.push_back(condition);
    for (CConditionTerm* term : condition->GetConditionRefTerms()) {
        // The path is passed by value, so each branch extends its own copy and does not see the
        // conditions of its siblings.
        if (CCondition* next = FindReferencedCondition(term->GetConditionRef()))
            WalkReferences(next, path, paths);
    }
}

std::string CConditions::CreateCCPathString(const std::vector<CCondition*>& path) const
{
    // The global lock is held so that a condition found alive stays so while its name is read.
    // Dead ones are left out of the text.
    CCSLockGuard system(&GetGlobalLock(), "CConditions::CreateCCPathString");
    std::vector<std::string> names;
    for (const CCondition* condition : path) {
        if (IsNodeAlive(condition) == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        names.push_back(condition->GetName(0));
    }
    std::string text;
    // Separators go between names only: two conditions A and B give "A --> B".
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += " --> ";
        text += names[i];
    }
    return text;
}

void CConditions::TraceCircularConditions()
{
    // Finds circles of two conditions only, and for logging alone. A circle such as A to B to C to
    // A is left to StartCCSearch.
    const std::vector<CCondition*> conditions = GetConditions();
    DIAG_LOG(kFeatureGeneral, DL_INFO, 0, "Brackets");
    uint32_t termCount = 0;
    for (const CCondition* condition : conditions) {
        DIAG_LOG(kFeatureGeneral, DL_INFO, 0, "%s  NodeID=%u", condition->GetName(0).c_str(),
                 static_cast<unsigned>(condition->GetID()));
        DIAG_LOG(kFeatureGeneral, DL_INFO, 0, "%s", condition->TermInfo().c_str());
        termCount += static_cast<uint32_t>(condition->GetTerms().size());
    }
    DIAG_LOG(kFeatureGeneral, DL_INFO, 0, "Number of conditions: %u \nActual SubNodeCount: %d",
             static_cast<unsigned>(termCount), static_cast<int>(GetChildCount()));

    for (CCondition* c : conditions) {
        const std::vector<CConditionTerm*> terms = c->GetConditionRefTerms();
        if (terms.empty())
            continue;
        DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0, "\n---CHECKING NEW CONDITION---\n");
        DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0, "CondNodeID = %u\n", static_cast<unsigned>(c->GetID()));
        for (const CConditionTerm* t : terms) {
            const uint32_t reference = t->GetConditionRef();
            DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0, "bTermRef = %u\n", static_cast<unsigned>(reference));
            for (CCondition* d : conditions) {
                if (!d->HasConditionRefTerm())
                    continue;
                DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0, "InnerBracketNodeId = %u\n", static_cast<unsigned>(d->GetID()));
                if (d == c || d->GetID() != reference)
                    continue;
                // It is known here that c refers to d, so a reference from d back to c closes the
                // circle. Each such pair is logged twice, once from either side.
                const bool circular = d->HasConditionRefTermTo(c->GetID());
                DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0, "bCCDetected = %u\n", circular ? 1u : 0u);
                if (circular)
                    DIAG_LOG(kFeatureGeneral, DL_WARNING, 0,
                             "Circular Conditions Detected between Condition %u AND Condition %u",
                             static_cast<unsigned>(c->GetID()), static_cast<unsigned>(d->GetID()));
                else
                    DIAG_LOG(kFeatureGeneral, DL_WARNING, 0, "NO Circular Conditions Found!");
            }
        }
    }
}

// ---- Input and condition mismatches ----------------------------------------------------------

void CConditions::CheckForInputConditionMismatch(const std::vector<CXNode*>& inputs,
                                                 std::vector<std::pair<CXNode*, CXNode*>>& out)
{
    // Keeps the nodes from being deleted between IsNodeAlive and their use. The pairs in out are
    // plain pointers, so they need the same care after the call.
    CCSLockGuard system(&GetGlobalLock(), "CConditions::CheckForInputConditionMismatch");
    std::vector<CConditionTerm*> terms;
    for (const CCondition* condition : GetConditions())
        for (CConditionTerm* term : condition->GetInputTerms())
            terms.push_back(term);
    for (CXNode* input : inputs) {
        if (IsNodeAlive(input) == nullptr)
            continue;
        uint32_t type = 0;
        uint32_t number = 0;
        ReadInputConfig(*input, type, number);
        const uint32_t group = InputGroupOf(*input);
        for (CConditionTerm* term : terms) {
            if (IsNodeAlive(term) == nullptr)
                continue;
            // Only a term that watches this very input, by number and group, can mismatch with it.
            // Terms without an input are the subject of GetConditionsWithoutInputSource.
            if (term->GetInputSource() != number || term->GetGroup() != group)
                continue;
            const bool analogue = KindOf(*term) == kTermAnalogue;
            bool fits = false;
            if (type == kInputTypeAnalogueOnly)
                fits = analogue;
            else
                fits = analogue ? type == kInputTypeAnalogue : type == kInputTypeSwitch;
            if (!fits)
                out.emplace_back(input, term);
        }
    }
}

bool CConditions::HasCorrespondingInputSourceAndGroup(const std::vector<CXNode*>& inputs, const CXNode* term) const
{
    CCSLockGuard system(&GetGlobalLock(), "CConditions::HasCorrespondingInputSourceAndGroup");
    if (term == nullptr || IsNodeAlive(term) == nullptr)
        return false;
    const auto* conditionTerm = dynamic_cast<const CConditionTerm*>(term);
    if (conditionTerm == nullptr)
        return false;
    for (const CXNode* input : inputs) {
        if (IsNodeAlive(input) == nullptr)
            continue;
        uint32_t type = 0;
        uint32_t number = 0;
        // An input whose configuration cannot be read is passed over here, so it cannot count as
        // the source of a term.
        if (!ReadInputConfig(*input, type, number))
            continue;
        if (InputGroupOf(*input) == conditionTerm->GetGroup() && number == conditionTerm->GetInputSource())
            return true;
    }
    return false;
}

void CConditions::GetConditionsWithoutInputSource(const std::vector<CXNode*>& inputs, std::vector<CXNode*>& out) const
{
    // Each term is compared with the inputs until one fits, so the cost grows with terms times
    // inputs. Results are appended; out is not cleared first.
    for (const CCondition* condition : GetConditions())
        for (CConditionTerm* term : condition->GetInputTerms())
            if (!HasCorrespondingInputSourceAndGroup(inputs, term))
                out.push_back(term);
}

void CConditions::RequestLightLevelData()
{
    for (CCondition* condition : GetConditions())
        condition->RequestLightLevelData();
}

// ---- Reference trace -----------------------------------------------------------------------

void CConditions::TraceRefBy()
{
    // Works in three steps that must keep their order: clear the old entries, collect over the
    // node trees, then print. What is printed comes from the conditions themselves, not from the
    // collected list.
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        if (auto* condition = dynamic_cast<CCondition*>(child))
            condition->ClearReferencedBy();
        else
            ReportAssert(kModule, __LINE__);
    }
    std::vector<uint32_t> referenced;
    CXParent* master = GetMasterContainer();
    // The master's parent is searched as well as the root, and is skipped when there is no master
    // container.
    if (CXNode* local = master != nullptr ? master->GetParent() : nullptr)
        local->CollectReferencedGroups(referenced);
    if (CXNode* root = GetRootNode())
        root->CollectReferencedGroups(referenced);

    const std::string name = GetName(0);
    DIAG_LOG(kFeatureRefBy, DL_DETAIL, 0, "Start RefBy ***** %s *****", name.c_str());
    for (CXNode* child : children) {
        if (const auto* condition = dynamic_cast<const CCondition*>(child))
            condition->TraceRefBy();
        else
            ReportAssert(kModule, __LINE__);
    }
    DIAG_LOG(kFeatureRefBy, DL_DETAIL, 0, "End RefBy ***** %s *****", name.c_str());
}

// ---- Group sequences -----------------------------------------------------------------------

void CConditions::CalculateGroupSequences(CXEvents* routings)
{
    std::vector<uint32_t> groups;
    for (const CCondition* condition : GetConditions())
        condition->GetGroups(groups);
    // The map owns its sequences, so clearing it frees those of the previous calculation. Pointers
    // taken from it earlier become invalid.
    m_GroupSequences.clear();
    for (uint32_t group : groups) {
        // The entry is created before routings is tested, so each group in use has one even when
        // it stays empty.
        auto& kept = m_GroupSequences[group];
        if (routings == nullptr)
            continue;
        // A non-empty filter hands out copies, which this map owns.
        std::vector<EventLinkSequence*> copies;
        routings->CalculateGroupSequences({group}, copies, false, false);
        for (EventLinkSequence* copy : copies)
            kept.emplace_back(copy);
    }
}

// ---- Upload (design side) --------------------------------------------------------------------

uint32_t CConditions::Upload(uint32_t mode, bool flag)
{
    // The global lock is taken before the node lock, the same order in which queued messages
    // arrive. The reverse order could deadlock with them.
    CCSLockGuard system(&GetGlobalLock(), "CConditions::Upload");
    CCSLockGuard node(GetLock(), "CConditions::Upload");
    m_UploadAddressMap.clear();
    m_DeleteList.clear();
    m_RedirectedTerms.clear();
    // Without a matched node there is nothing to upload from. The lists are already cleared by
    // then, so leftovers of an earlier upload do not survive.
    if (GetMatchedNode() == nullptr)
        return 0;
    const uint32_t result = CXNode::Upload(flag) ? 1 : 0;
    switch (mode) {
    case kUploadMatchOnly:
        return 0;
    case kUploadReplace:
        // The existing conditions are dropped only when flag is set; otherwise the uploaded ones
        // are added to what is there.
        if (flag) {
            SendBrowseSetRequest(false);
            DeleteChildrenFast();
        }
        UploadAdd(true, true);
        break;
    case kUploadMerge: {
        // Taken before anything is added: with 5 conditions present, the first new one has index
        // 5.
        m_FirstNewIndex = GetChildCount();
        std::vector<CXNode*> children;
        GetChildren(children);
        // The list of pointers is how the merge tells the user's own conditions from the uploaded
        // ones, so it must be complete before UploadAdd runs.
        m_ExistingBeforeUpload.assign(children.begin(), children.end());
        // The new conditions go after the existing ones, at the first new addresses.
        UploadAdd(false, false);
        // One pass may not be enough. Two conditions that differ only in the duplicate they refer
        // to become identical once their references are redirected, and the next pass merges them.
        // The loop ends with the first pass that puts nothing on the delete list.
        while (MergeIdenticalConditions()) {
        }
        // Both lists hold plain node pointers that matter only during the merge. They are emptied
        // before the remaining conditions are uploaded.
        m_ExistingBeforeUpload.clear();
        m_RedirectedTerms.clear();
        UploadChildren(1);
        break;
    }
    default:
        break;
    }
    return result;
}

CXNode* CConditions::CreateChildFrom(uint32_t address, CXNode* source)
{
    auto* live = dynamic_cast<CCondition*>(source);
    if (live == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return nullptr;
    }
    const bool hardware = HasFlag(Discovered);
    // Until AddSubNode succeeds the unique_ptr owns the new node and deletes it on the early
    // return. Afterwards the container owns it, hence the release below.
    std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(live->GetProductId(), address, hardware));
    auto* condition = dynamic_cast<CCondition*>(made.get());
    if (condition == nullptr || !AddSubNode(condition, 7, false)) {
        ReportAssert(kDesignModule, __LINE__);
        return nullptr;
    }
    made.release();
    // The copies carry the source's records from the start: the merge below
    // compares them and redirects the references they hold.
    live->CXNode::CopyDataTo(condition, false);
    condition->SetCached(true);
    // Links the source's number to the address here: source condition 2 created at address 7
    // stores 2 -> 7. MergeIdenticalConditions uses this to redirect references.
    m_UploadAddressMap[live->GetID()] = address;
    for (const CConditionTerm* term : live->GetTerms()) {
        // A term keeps the id it has in the source, because AreConditionsIdentical looks terms up
        // by id.
        std::unique_ptr<CXNode> copy(GetNodeFactory().CreateNode(term->GetProductId(), term->GetID(), hardware));
        if (!copy || !condition->AddSubNode(copy.get(), 7, false)) {
            ReportAssert(kDesignModule, __LINE__);
            // A term that cannot be added is dropped and the condition goes on without it; the
            // unique_ptr frees the node.
            continue;
        }
        // The condition owns the term since AddSubNode, so the unique_ptr only lets go of it here.
        term->CopyDataTo(copy.release(), false);
    }
    // Both sides are marked as building before they are matched and as built afterwards, so the
    // two conditions go through the states together.
    live->RecurseUploadState(kUploadStateBuilding);
    condition->RecurseUploadState(kUploadStateBuilding);
    condition->MatchWith(live, true, nullptr);
    condition->MergeMatchState(live);
    condition->SetCached(true);
    live->RecurseUploadState(kUploadStateBuilt);
    condition->RecurseUploadState(kUploadStateBuilt);
    for (CConditionTerm* term : condition->GetTerms()) {
        const uint32_t kind = KindOf(*term);
        // These four kinds depend on a group and have to join it here. Terms of other kinds are
        // left as they are.
        if (kind == kTermAnalogue || kind == kTermSwitch || kind == kTermLightLevel || kind == kTermLastScene)
            term->AddToGroup(term->GetGroup(), 0);
    }
    UpdateUploadState();
    return condition;
}

bool CConditions::AreConditionsIdentical(const CCondition& a, const CCondition& b)
{
    if (!a.IsConfigurationEqual(&b))
        return false;
    const std::vector<CConditionTerm*> termsA = a.GetTerms();
    const std::vector<CConditionTerm*> termsB = b.GetTerms();
    if (termsA.size() != termsB.size())
        return false;
    // With equal counts, finding each term of a in b is enough, and the order in the lists does
    // not matter. Terms are paired by id, so the same terms under other ids do not count as
    // identical.
    for (const CConditionTerm* term : termsA) {
        const CXNode* other = b.GetChild(term->GetID());
        if (other == nullptr || !term->IsConfigurationEqual(other))
            return false;
    }
    return true;
}

// One pass in three steps: find duplicates, redirect the references of the new conditions that
// remain, delete the duplicates. Returns true when something was listed for deletion, which asks
// Upload for another pass.
bool CConditions::MergeIdenticalConditions()
{
    const std::vector<CCondition*> conditions = GetConditions();
    auto isExisting = [this](const CXNode* node) {
        return std::find(m_ExistingBeforeUpload.begin(), m_ExistingBeforeUpload.end(), node) !=
               m_ExistingBeforeUpload.end();
    };
    auto onDeleteList = [this](uint32_t address) {
        return std::find(m_DeleteList.begin(), m_DeleteList.end(), address) != m_DeleteList.end();
    };
    for (size_t i = 0; i < conditions.size(); ++i) {
        // Only uploaded conditions can be dropped. Two existing ones that are identical both stay.
        if (isExisting(conditions[i]))
            continue;
        // Looks at earlier conditions only, so the first of several identical ones is kept.
        for (size_t j = 0; j < i; ++j) {
            // A condition that will be deleted itself is no target, or the address map would point
            // to an address about to become empty.
            if (onDeleteList(conditions[j]->GetID()) || !AreConditionsIdentical(*conditions[i], *conditions[j]))
                continue;
            // If condition 7 equals condition 3, the entry 2 -> 7 becomes 2 -> 3. The whole map is
            // searched, because after earlier merges several source numbers may lead to the same
            // address.
            for (auto& [sourceId, mapped] : m_UploadAddressMap)
                if (mapped == conditions[i]->GetID())
                    mapped = conditions[j]->GetID();
            m_DeleteList.push_back(conditions[i]->GetID());
            break;
        }
    }
    for (CCondition* condition : conditions)
        if (isExisting(condition))
            condition->ClearMatch();
    for (CCondition* condition : conditions) {
        // Existing conditions already refer to addresses of this container, and condemned ones
        // need no redirecting.
        if (isExisting(condition) || onDeleteList(condition->GetID()))
            continue;
        for (CConditionTerm* term : condition->GetConditionRefTerms()) {
            // The stored word: it names a condition of the source container,
            // which the reading accessor would not find here.
            // A term redirected by an earlier pass holds an address of this
            // container already, which a source id could equal.
            if (m_RedirectedTerms.count(term) != 0)
                continue;
            const uint32_t held = term->GetRecordWord(2);
            auto found = m_UploadAddressMap.find(held);
            // The term refers to nothing that was copied, a reserved reference for instance, and
            // keeps its word.
            if (found == m_UploadAddressMap.end())
                continue;
            // Marked even when the number stays the same. With 2 -> 7 and 7 -> 9 in the map, a
            // term holding 2 becomes 7; without the mark the next pass would take that 7 for a
            // source number and move it to 9.
            m_RedirectedTerms.insert(term);
            if (found->second != held)
                term->SetConditionRef(found->second, true);
        }
    }
    // Noted before the list is emptied, since it is the return value.
    const bool deleted = !m_DeleteList.empty();
    for (uint32_t address : m_DeleteList) {
        CXNode* condition = GetChild(address);
        if (condition == nullptr) {
            ReportAssert(kDesignModule, __LINE__);
            continue;
        }
        condition->SyncToRouter();
        // Has to follow the redirecting: this reason clears references to the address, and a term
        // whose source number happened to equal it would lose its reference.
        DeleteChildUsingIndex(address, kReasonRemoveReferences);
    }
    m_DeleteList.clear();
    return deleted;
}
