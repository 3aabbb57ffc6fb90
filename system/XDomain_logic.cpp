// The router's share of the design's logic: the routing entries, schedules
// and conditions that concern it are added, the rest pruned, and a copied
// design's router takes its share from the local domain.
#include "system/XDomain.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/VarLenFields.h"
#include "model/XParent.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"

using namespace logicentry;

namespace {

// Entries reach the router's routing, schedule and condition containers as clones, chosen by their
// action, by the router's address or by its group memberships. Adding one may also pull in the
// conditions it refers to from the local domain, through CollectGroupMembership and AddConditions.
// Pruning applies similar tests to what is already held: it collects the ids that fail, then
// deletes them after the walk. Copying fills the containers from the local domain's design by key.
// An id already present in the target is left as it is on every path, and conditions are chosen by
// the references gathered at that moment, so they come last in PruneAll.
constexpr const char* kModule = "XDomain_logic";


constexpr uint16_t kAllFields = 0xFFFF;

bool IsGroupRecord(const CXNode* node)
{
    return node != nullptr && node->GetFamily() == static_cast<uint32_t>(NF_Group);
}

// Returns a copy of the pointers, so a caller can walk it while the container changes. A null
// parent or one without a child list gives an empty vector, which lets callers pass the result of
// a failed dynamic_cast.
std::vector<CXNode*> ChildrenOf(const CXParent* parent)
{
    std::vector<CXNode*> children;
    if (parent != nullptr && parent->GetChildList() != nullptr)
        parent->GetChildren(children);
    return children;
}

// The node must not be null, as it is used without a test. Most callers skip group 0 themselves.
std::vector<uint32_t> GroupsOf(const CXNode* node)
{
    std::vector<uint32_t> groups;
    node->GetGroups(groups);
    return groups;
}

// Every id goes at once after the walk, the container's observers hear of it.
void DeleteCollected(CXParent* container, const std::vector<uint32_t>& ids)
{
    // Ids are kept instead of pointers, so no deletion can leave a dangling entry in the list
    // still to be walked.
    for (const uint32_t id : ids)
        container->DeleteChildByID(id, 0);
    // Sent once for the whole batch, and also when nothing was deleted.
    container->NotifyObservers(ONT_UpdateNode, 0);
}

// A clone of the entry placed in the container; null (nothing left behind)
// when it cannot be made or placed.
CXNode* PlaceClone(CXParent* container, const CXNode* entry)
{
    // The clone is owned here until the container accepts it, so the failed placement below frees
    // it.
    std::unique_ptr<CXNode> clone(entry->Clone());
    if (!clone) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (!container->AddSubNode(clone.get())) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // Ownership passes to the container only after AddSubNode succeeded. Releasing earlier would
    // leak a refused clone, and not releasing would destroy a node the container holds.
    return clone.release();
}

} // namespace

// ---- Adding logic ---------------------------------------------------------------------------------

void CXDomain::AddRoutingEntry(CXNode* entry, bool collect)
{
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXParent* routings = GetRoutingsContainer();
    if (routings == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    {
        // The inner block ends this guard before the collection below, which locks the conditions
        // container, so this call does not hold the routing guard while it takes that one.
        CCSLockGuard guard(routings->GetLock(), "CXDomain::AddRoutingEntry");
        // An entry already held under this id is neither refreshed nor counted as touched.
        if (routings->GetChild(entry->GetID()) == nullptr) {
            if (CXNode* clone = PlaceClone(routings, entry)) {
                // The relaxed order keeps the count exact between threads but orders no other
                // data, so the counter must not be used to signal that the clone is ready.
                m_TouchedCount.fetch_add(1, std::memory_order_relaxed);
                clone->MarkFieldsChanged(kAllFields);
                // Fields of variable length keep their own change marks, which the mask above does
                // not reach.
                if (CVarLenFields* fields = clone->GetVarLenFields())
                    fields->MarkAllChanged();
            }
        }
    }
    // Runs also when the entry was already held or could not be placed, so a condition absent from
    // an earlier attempt is still fetched.
    if (collect)
        CollectGroupMembership(entry);
}

// Works as AddRoutingEntry does, with the schedule container as target and without the marking of
// variable-length fields.
void CXDomain::AddSchedule(CXNode* schedule, bool collect)
{
    if (schedule == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXParent* scheduler = GetSchedulerContainer();
    if (scheduler == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    {
        CCSLockGuard guard(scheduler->GetLock(), "CXDomain::AddSchedule");
        if (scheduler->GetChild(schedule->GetID()) == nullptr) {
            if (CXNode* clone = PlaceClone(scheduler, schedule)) {
                m_TouchedCount.fetch_add(1, std::memory_order_relaxed);
                clone->MarkFieldsChanged(kAllFields);
            }
        }
    }
    if (collect)
        CollectGroupMembership(schedule);
}

// Adds a deep copy of the condition unless its id is already held. AddConditions calls this with
// the container's lock taken, so the lock must be re-entrant.
void CXDomain::AddCondition(CXNode* condition)
{
    if (condition == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXParent* conditions = GetConditionsContainer();
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard guard(conditions->GetLock(), "CXDomain::AddCondition");
    if (conditions->GetChild(condition->GetID()) != nullptr)
        return;
    // A condition's terms are cloned with it, fitted to the router's container.
    const auto* source = dynamic_cast<const CXParent*>(condition);
    // A condition that is not a CXParent has no terms to fit and gets the plain clone.
    std::unique_ptr<CXNode> clone(source != nullptr ? source->Clone(conditions) : condition->Clone());
    if (!clone) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!conditions->AddSubNode(clone.get())) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // From here the container owns the copy, and the pointer is only used to finish it under the
    // lock.
    CXNode* placed = clone.release();
    m_TouchedCount.fetch_add(1, std::memory_order_relaxed);
    if (placed->GetParent() != conditions)
        ReportAssert(kModule, __LINE__);
    // The copy takes the container's lock and kind as a peer would: it sits
    // below the container, its terms below it, so that its records carry
    // the router in their addresses.
    const auto level = static_cast<uint16_t>(conditions->GetLevel() + 1);
    placed->SetLevel(level);
    placed->MarkFieldsChanged(kAllFields);
    // When the copy is not a CXParent the cast gives null, ChildrenOf returns nothing and the loop
    // is skipped.
    for (CXNode* term : ChildrenOf(dynamic_cast<CXParent*>(placed))) {
        if (term == nullptr)
            continue;
        term->SetLevel(static_cast<uint16_t>(level + 1));
        term->MarkFieldsChanged(kAllFields);
    }
}

// Adds the conditions with the given ids from the source. With either value of onlyMissing a copy
// already held stays as it is, since AddCondition tests the id too; the flag only spares that
// call.
void CXDomain::AddConditions(CXNode* source, const std::vector<uint32_t>& ids, bool onlyMissing)
{
    auto* from = dynamic_cast<CXParent*>(source);
    CXParent* conditions = GetConditionsContainer();
    if (from == nullptr || conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const RootLogicServices& services = GetRootLogicServices();
    CCSLockGuard guard(conditions->GetLock(), "CXDomain::AddConditions");
    for (const uint32_t id : ids) {
        // An id the source does not hold is reported and skipped, and the remaining ids are still
        // handled.
        CXNode* condition = from->GetChildList() != nullptr ? from->GetChild(id) : nullptr;
        if (condition == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (!onlyMissing || conditions->GetChild(id) == nullptr)
            AddCondition(condition);
        // Input terms tie the router to the groups of their inputs: those
        // groups are to be recomputed with removal, also for a copy it held.
        if (services.hasInputTerms != nullptr && services.hasInputTerms(condition)) {
            // The local domain is told that logic changed, while the pending mark goes on this
            // router.
            if (CXDomain* local = GetLocalDomainOfRoot())
                local->SetLogicChanged(2);
            SetChangesPending(true);
        }
    }
}

// Changes no membership itself: the group ids the entry refers to are used as condition ids, and
// those conditions are fetched from the local domain if the router lacks them.
void CXDomain::CollectGroupMembership(CXNode* entry)
{
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXDomain* local = GetLocalDomainOfRoot();
    CXParent* conditions = local != nullptr ? local->GetConditionsContainer() : nullptr;
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> referenced;
    entry->CollectReferencedGroups(referenced);
    // The local domain's container is the source, and AddConditions writes into this router's own.
    if (!referenced.empty())
        AddConditions(conditions, referenced, true);
}

// The action selects which facts tie the entry to this router; an entry that meets none of them is
// silently left out. One that cannot be described is reported.
void CXDomain::AddRoutingEntryIfConcerned(CXNode* entry)
{
    LogicEntryFacts facts;
    if (!Describe(entry, facts)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    switch (facts.action) {
    case kPresenceDetection:
        // The wide case is tested first, so it needs no trigger group and fetches no conditions.
        // Otherwise the trigger group must be nonzero and one the router is a member of.
        if (IsWorkgroupWide(facts, entry))
            AddRoutingEntry(entry, false);
        else if (facts.triggerGroup != 0 && IsGroupMember(facts.triggerGroup))
            AddRoutingEntry(entry, true);
        break;
    case kTriggerGroupOnly:
        // The entry's other groups are not consulted for this action.
        if (facts.triggerGroup != 0 && IsGroupMember(facts.triggerGroup))
            AddRoutingEntry(entry, true);
        break;
    case kSceneEthernetOutput:
        // The full address is compared, so exactly the router named as sender takes the entry,
        // whatever its groups.
        if (facts.transmissionRouter == GetIPv4().Get())
            AddRoutingEntry(entry, false);
        break;
    default:
        // The loop does not stop at the first match. If the router is a member of groups 3 and 7,
        // the second call finds the id present, adds no second clone and only repeats the
        // collection.
        for (const uint32_t group : GroupsOf(entry)) {
            if (group != 0 && IsGroupMember(group))
                AddRoutingEntry(entry, true);
        }
        break;
    }
}

// Some actions are settled by the action or the sender alone and return at once; the others reach
// the group loop at the end.
void CXDomain::AddScheduleIfConcerned(CXNode* schedule)
{
    LogicEntryFacts facts;
    if (!Describe(schedule, facts)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    switch (facts.action) {
    case kDaylightSavingEnable:
    case kDaylightSavingDisable:
        // Every router gets these, with no test of group or address.
        AddSchedule(schedule, false);
        return;
    case kTimeEthernetOutput:
        if (facts.transmissionRouter == GetIPv4().Get())
            AddSchedule(schedule, false);
        return;
    case kEmergencyFunctionTest:
    case kEmergencyDurationTest:
        // A test that is not workgroup-wide leaves the switch and is judged by its groups like an
        // ordinary schedule.
        if (IsWorkgroupWide(facts, schedule)) {
            AddSchedule(schedule, false);
            return;
        }
        break;
    default:
        break;
    }
    for (const uint32_t group : GroupsOf(schedule))
        AddScheduleForGroup(schedule, group);
}

// May run several times for one schedule, once for each of its groups; the id test in AddSchedule
// keeps it to a single clone.
void CXDomain::AddScheduleForGroup(CXNode* schedule, uint32_t group)
{
    if (IsGroupMember(group))
        AddSchedule(schedule, true);
}

// ---- Pruning ---------------------------------------------------------------------------------------

namespace {

// The entry passes when the router is a router member of one of its groups.
bool PassesGroupTest(CXDomain& router, const CXNode* entry)
{
    // One matching group is enough. An entry without groups, or with only group 0, fails and is
    // pruned where this test decides.
    for (const uint32_t group : GroupsOf(entry)) {
        if (group != 0 && router.IsGroupMember(group))
            return true;
    }
    return false;
}

} // namespace

// Conditions go last because they are judged by the references gathered at that point, after the
// unneeded entries and schedules have been deleted.
void CXDomain::PruneAll()
{
    PruneRoutingEntries();
    PruneSchedules();
    PruneConditions();
}

void CXDomain::PruneRoutingEntries()
{
    const char* hint = "CXDomain::PruneRoutingEntries";
    CXParent* routings = GetRoutingsContainer();
    // Without the groups container no membership can be judged, so the routine returns before
    // deleting anything.
    if (routings == nullptr || GetGroupsContainer() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The global lock is taken before the container's, in the same order in all three prune
    // methods. Taking them the other way round elsewhere could deadlock.
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard node(routings->GetLock(), hint);
    const uint32_t own = GetIPv4().Get();
    std::vector<uint32_t> doomed;
    for (CXNode* entry : ChildrenOf(routings)) {
        LogicEntryFacts facts;
        // A child that is no routing entry, or cannot be described, is left in place rather than
        // deleted.
        if (!IsRoutingEntry(entry) || !Describe(entry, facts))
            continue;
        bool keep = false;
        // Only the wide presence entries and the Ethernet outputs have rules of their own. All
        // other entries, those tied to a trigger group included, stay if the router is a member of
        // at least one of their groups.
        if (facts.action == kPresenceDetection && (facts.options & kWorkgroupWide) != 0)
            keep = true;
        else if (facts.action == kSceneEthernetOutput)
            keep = facts.transmissionRouter == own;
        else
            keep = PassesGroupTest(*this, entry);
        if (!keep) {
            // Called while the entry still exists; its deletion waits until the walk is over.
            entry->SyncToRouter();
            doomed.push_back(entry->GetID());
        }
    }
    m_TouchedCount.fetch_add(static_cast<uint32_t>(doomed.size()), std::memory_order_relaxed);
    DeleteCollected(routings, doomed);
}

void CXDomain::PruneSchedules()
{
    const char* hint = "CXDomain::PruneSchedules";
    CXParent* scheduler = GetSchedulerContainer();
    if (scheduler == nullptr || GetGroupsContainer() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard node(scheduler->GetLock(), hint);
    const uint32_t own = GetIPv4().Get();
    std::vector<uint32_t> doomed;
    for (CXNode* schedule : ChildrenOf(scheduler)) {
        LogicEntryFacts facts;
        if (!IsSchedule(schedule) || !Describe(schedule, facts))
            continue;
        bool keep = false;
        switch (facts.action) {
        case kDaylightSavingEnable:
        case kDaylightSavingDisable:
            keep = true;
            break;
        case kEmergencyFunctionTest:
        case kEmergencyDurationTest:
            // Either reason suffices: a wide test stays even when the router is in none of its
            // groups.
            keep = (facts.options & kWorkgroupWide) != 0 || PassesGroupTest(*this, schedule);
            break;
        case kTimeEthernetOutput:
            // Only the sending router runs it, as only that one is given it.
            keep = facts.transmissionRouter == own;
            break;
        default:
            keep = PassesGroupTest(*this, schedule);
            break;
        }
        if (!keep) {
            schedule->SyncToRouter();
            doomed.push_back(schedule->GetID());
        }
    }
    m_TouchedCount.fetch_add(static_cast<uint32_t>(doomed.size()), std::memory_order_relaxed);
    DeleteCollected(scheduler, doomed);
}

// Keeps a condition only if its id is among the referenced groups. With 5 and 9 referenced,
// condition 5 stays and condition 6 goes; with nothing referenced, all conditions go.
void CXDomain::PruneConditions()
{
    const char* hint = "CXDomain::PruneConditions";
    CXParent* conditions = GetConditionsContainer();
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> referenced;
    // Gathered before this method takes either of its locks, and not refreshed while the
    // conditions are walked.
    CollectReferencedGroups(referenced);
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard node(conditions->GetLock(), hint);
    std::vector<uint32_t> doomed;
    for (CXNode* condition : ChildrenOf(conditions)) {
        if (!IsCondition(condition))
            continue;
        if (std::find(referenced.begin(), referenced.end(), condition->GetID()) == referenced.end()) {
            condition->SyncToRouter();
            doomed.push_back(condition->GetID());
        }
    }
    m_TouchedCount.fetch_add(static_cast<uint32_t>(doomed.size()), std::memory_order_relaxed);
    DeleteCollected(conditions, doomed);
}

// ---- Copying from the local domain -------------------------------------------------------------------

namespace {

// The entries the design files under the key, cloned into the router's
// container; one the router holds already stays as it is.
void CloneEntriesInto(CXParent* target, const std::vector<CXNode*>& entries)
{
    for (const CXNode* entry : entries) {
        // The target is searched anew for each entry, so one filed under two of the router's
        // groups is cloned the first time and skipped the second.
        if (entry == nullptr || target->GetChild(entry->GetID()) != nullptr)
            continue;
        // A failure is reported inside PlaceClone and the loop goes on. Unlike the adding methods,
        // this neither marks fields as changed nor counts the clone as touched.
        PlaceClone(target, entry);
    }
}

using KeyedQuery = void (*)(const CXNode* container, uint32_t key, std::vector<CXNode*>& out);

// The router's share of one kind: the entries filed under each group the
// router is a router member of, then those filed under its own address.
void CopyShare(CXDomain& router, CXParent* target, const CXParent* design, KeyedQuery query)
{
    CXParent* groups = router.GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard guard(target->GetLock(), "CXDomain::CopyFromLocalDomain");
    const uint32_t member = router.GetRouterMemberId();
    for (CXNode* record : ChildrenOf(groups)) {
        if (!IsGroupRecord(record)) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // Only the groups that list this router's member id contribute, as a record alone does not
        // make the router a member.
        if (!ListsRouterMember(record, member))
            continue;
        // A fresh list for each group, so the results of the previous query are not offered again.
        std::vector<CXNode*> entries;
        if (query != nullptr)
            query(design, record->GetID(), entries);
        CloneEntriesInto(target, entries);
    }
    std::vector<CXNode*> entries;
    // The same query is used with the router's address as key. When there is no query the list
    // stays empty and nothing is cloned.
    if (query != nullptr)
        query(design, router.GetIPv4().Get(), entries);
    CloneEntriesInto(target, entries);
}

} // namespace

void CXDomain::CopyRoutingEntriesFromLocalDomain()
{
    CXDomain* local = GetLocalDomainOfRoot();
    CXParent* design = local != nullptr ? local->GetRoutingsContainer() : nullptr;
    CXParent* routings = GetRoutingsContainer();
    if (design == nullptr || routings == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const RootLogicServices& services = GetRootLogicServices();
    // The default entries go in before the design's share, so a design entry with the same id as a
    // default one is skipped by CloneEntriesInto.
    if (services.createDefaultEntries != nullptr)
        services.createDefaultEntries(routings);
    CopyShare(*this, routings, design, services.entriesForTrigger);
}

void CXDomain::CopySchedulesFromLocalDomain()
{
    CXDomain* local = GetLocalDomainOfRoot();
    CXParent* design = local != nullptr ? local->GetSchedulerContainer() : nullptr;
    CXParent* scheduler = GetSchedulerContainer();
    if (design == nullptr || scheduler == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const RootLogicServices& services = GetRootLogicServices();
    // As with the routing entries, defaults come first and win over a design schedule of the same
    // id.
    if (services.createDefaultSchedules != nullptr)
        services.createDefaultSchedules(scheduler);
    CopyShare(*this, scheduler, design, services.schedulesOfType);
}

// Needs no keyed query: the references decide which conditions are copied. The router's own
// container is tested in AddConditions, not here.
void CXDomain::CopyConditionsFromLocalDomain()
{
    CXDomain* local = GetLocalDomainOfRoot();
    CXParent* design = local != nullptr ? local->GetConditionsContainer() : nullptr;
    if (design == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> referenced;
    // The references are taken as they stand at this call, so logic copied afterwards does not
    // bring its conditions along.
    CollectReferencedGroups(referenced);
    AddConditions(design, referenced, false);
}
