// The root hands the design's logic (routing entries, schedules, conditions)
// to the routers it concerns: rebuilt, added, copied and pruned.
#include "system/SysXRoot.h"

#include <algorithm>
#include <functional>
#include <chrono>
#include <set>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/tables/ModuleContainers.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XParent.h"
#include "model/u32xMemb.h"
#include "settings/ProgressInfo.h"
#include "system/RootServices.h"
#include "system/XDomain.h"

using namespace logicentry;

namespace {

// Reads the logic entries held in the local domain's containers and calls add and prune methods on
// the CXDomain children of the root. The rebuild, add and copy operations share helpers that take
// a pointer to a container getter and a callback, so one body serves routing entries, schedules
// and conditions. Locks are taken in the order system, root, design container, and nested calls
// take the same ones again on the same thread, so the locks have to be reentrant. Entries bound to
// groups find their routers through the member ids in the local group records. Edits work through
// two shared sets of addresses, RoutersToReceiveLogic and RoutersToPrune, which must be filled
// before AddLogicToRouters or PruneChangedLogic runs and are cleared by them.
constexpr const char* kModule = "SysXRoot_distribution";

constexpr DiagnosticsFeatureWord kCleanLog = DF_GROUPS | 0x200000;

// Progress types (language texts).
constexpr uint32_t kCleanRoutingEntriesProgress = 2994;
constexpr uint32_t kCleanSchedulesProgress = 2995;
constexpr uint32_t kCleanConditionsProgress = 2996;
constexpr uint32_t kPruneRoutingEntriesProgress = 3001;
constexpr uint32_t kPruneSchedulesProgress = 3002;
constexpr uint32_t kPruneConditionsProgress = 3003;
constexpr uint32_t kAddRoutingEntriesProgress = 3005;
constexpr uint32_t kAddSchedulesProgress = 3006;
constexpr uint32_t kAddConditionsProgress = 3007;
constexpr uint32_t kCopyRoutingEntriesProgress = 3060;
constexpr uint32_t kCopySchedulesProgress = 3061;
constexpr uint32_t kCopyConditionsProgress = 3062;

// Application option bit 21: the operation runs inside another that shows its own progress.
constexpr uint32_t kOptionNoProgress = 0x200000;
// "More Preferences" bit 11: the routers run queue threads of their own.
constexpr uint32_t kMorePrefRouterThreads = 0x800;


// The option is read again at every start and step, so the two agree only while the bit keeps its
// value through an operation.
bool ProgressShown()
{
    return (GetApplicationState().GetOptionBits() & kOptionNoProgress) == 0;
}

void StartProgress(uint32_t type, uint32_t limit)
{
    if (ProgressShown())
        GetProgressInfo().StartWithLimit(type, limit);
}

void StepProgress()
{
    if (ProgressShown())
        GetProgressInfo().IncrementValue(1);
}

// The result is a separate list of pointers, so a loop over it does not walk the child list itself
// while its body adds or deletes nodes. The nodes are not owned by the list; callers hold the
// locks that keep them in place. A null parent or one without a child list gives an empty result.
std::vector<CXNode*> ChildrenOf(const CXParent* parent)
{
    std::vector<CXNode*> children;
    if (parent != nullptr && parent->GetChildList() != nullptr)
        parent->GetChildren(children);
    return children;
}

// The routers among the root's children; any other child is reported and left out.
std::vector<CXDomain*> RoutersOf(const CSysXRoot& root)
{
    std::vector<CXDomain*> routers;
    for (CXNode* child : ChildrenOf(&root)) {
        // A null child fails the cast too and is reported, so callers can use every pointer in the
        // result without a check.
        if (auto* router = dynamic_cast<CXDomain*>(child))
            routers.push_back(router);
        else
            ReportAssert(kModule, __LINE__);
    }
    return routers;
}

// The addresses of a set of the edit pipeline (stored words), in ascending host order.
std::vector<IPv4> AddressesOf(const std::set<uint32_t>& set)
{
    std::vector<IPv4> addresses;
    for (const uint32_t stored : set)
        addresses.push_back(IPv4::FromStored(stored));
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

std::vector<uint32_t> GroupsOf(const CXNode* node)
{
    std::vector<uint32_t> groups;
    node->GetGroups(groups);
    return groups;
}

// The router member ids (host order) of the local record of the group; false,
// with an assertion, when there is no such record.
bool LocalRecordMembers(const CXParent* localGroups, uint32_t group, std::vector<uint32_t>& members)
{
    // The group number serves as the child id of its record. A container without a child list is
    // treated like one that lacks the record.
    CXNode* record = localGroups->GetChildList() != nullptr ? localGroups->GetChild(group) : nullptr;
    if (record == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // A record without a member set still gives true and adds nothing: a group with no routers is
    // valid, a group with no record is not. The ids are appended, so the caller passes an empty
    // vector.
    if (const Cu32xMemb* set = GroupRouterMembers(record)) {
        for (const uint32_t stored : set->GetValues())
            members.push_back(NetU32::FromStored(stored).Get());
    }
    return true;
}

// Empties every router's container of one kind (made with the others when
// missing), with the progress counting the routers.
void EmptyRouterContainers(const std::vector<CXDomain*>& routers, CXParent* (CXDomain::*container)() const)
{
    for (CXDomain* router : routers) {
        if (CXParent* own = (router->*container)()) {
            own->SendBrowseSetRequest(true);
            own->DeleteChildrenFast();
        } else {
            router->CreateLogicContainers();
        }
        // Routers whose containers had to be created are counted as well, so the steps add up to
        // the limit of routers.size() set by RebuildKind.
        StepProgress();
    }
}

// The local domain's container of one kind goes to the step under the
// system, root and container locks; a missing one is reported.
void WithDesignLocked(CSysXRoot& root, CXParent* (CXDomain::*container)() const, const char* hint,
                      const std::function<void(CXParent* design)>& step)
{
    CXDomain* local = root.GetLocalDomain();
    CXParent* design = local != nullptr ? (local->*container)() : nullptr;
    if (design == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The guards are released in reverse order once the step has returned, so the whole step runs
    // under all three. Code that held a container lock and then waited for the system or root lock
    // could deadlock against this order.
    CCSLockGuard system(&CXNode::GetGlobalLock(), hint);
    CCSLockGuard rootLock(root.GetLock(), hint);
    CCSLockGuard designLock(design->GetLock(), hint);
    step(design);
}

// Runs on the steady clock, so a change of the system time does not distort the result. The cast
// cuts off fractions: 59.9 seconds give 59, and anything under a second gives 0.
class ElapsedSeconds {
public:
    int Get() const
    {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_Start).count());
    }

private:
    // Timing starts when the object is constructed, so the place of its declaration decides what
    // is measured.
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

// Under the system, root and design container locks, each design child of
// the kind in the local domain's container goes to the router's step.
void GiveDesignChildren(CSysXRoot& root, CXParent* (CXDomain::*container)() const, CXDomain* router,
                        const char* hint, bool (*isKind)(const CXNode*), const std::function<void(CXNode*)>& give)
{
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The callback captures by reference, which holds because WithDesignLocked calls it before
    // returning. Children of another kind are passed over without a report.
    WithDesignLocked(root, container, hint, [&](CXParent* design) {
        for (CXNode* child : ChildrenOf(design)) {
            if (isKind(child))
                give(child);
        }
    });
}

// One root operation for every router in turn, under the system and root
// locks, with its progress.
void EachRouterWithProgress(CSysXRoot& root, const char* hint, uint32_t progress,
                            void (CSysXRoot::*step)(CXDomain* router))
{
    CCSLockGuard system(&CXNode::GetGlobalLock(), hint);
    CCSLockGuard rootLock(root.GetLock(), hint);
    const std::vector<CXDomain*> routers = RoutersOf(root);
    // The limit is the number of routers found, not the root's child count, so it matches the
    // steps below even when another child was left out.
    StartProgress(progress, static_cast<uint32_t>(routers.size()));
    for (CXDomain* router : routers) {
        (root.*step)(router);
        StepProgress();
    }
}

// The routers that are members of the local records of the node's groups
// (group 0 left out) go to the step with the group; a member that is no
// router is reported.
void EachMemberRouter(const CSysXRoot& root, const CXParent* localGroups, const CXNode* node,
                      const std::function<void(CXDomain* router, uint32_t group)>& step)
{
    // The step runs once per shared group, not once per router. For a node with groups 0, 5 and 7
    // and a router in both 5 and 7, group 0 is skipped and the router gets two calls, one with 5
    // and one with 7.
    for (const uint32_t group : GroupsOf(node)) {
        if (group == 0)
            continue;
        // A new vector for each group, because LocalRecordMembers appends; a shared one would
        // carry the members of one group into the next.
        std::vector<uint32_t> members;
        // A missing record has already been reported and costs only this group; the remaining
        // groups are still handled.
        if (!LocalRecordMembers(localGroups, group, members))
            continue;
        for (const uint32_t member : members) {
            CXDomain* router = root.GetDomainBySerial(member);
            if (router == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            step(router, group);
        }
    }
}

// A rebuild of one kind: every router's container is emptied and the refill
// step hands the design's entries out again, under the system, root and
// container locks, timed in the log.
void RebuildKind(CSysXRoot& root, const char* hint, const char* name, CXParent* (CXDomain::*container)() const,
                 bool needsGroups, uint32_t progress,
                 const std::function<void(CXParent* design, const std::vector<CXDomain*>& routers)>& refill)
{
    DIAG_LOG(kCleanLog, DL_INFO, 0, "%s starting", name);
    // Started before the locks are requested, so the logged time includes any wait for them.
    const ElapsedSeconds timer;
    CXDomain* local = root.GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXParent* design = (local->*container)();
    // Checked before anything is emptied. Routing entries and schedules are handed out through the
    // local group records, so without that container the routers would lose their entries and the
    // refill could not restore those bound to groups. In this case the duration is still logged,
    // with nothing changed.
    if (design == nullptr || (needsGroups && local->GetGroupsContainer() == nullptr)) {
        ReportAssert(kModule, __LINE__);
    } else {
        CCSLockGuard system(&CXNode::GetGlobalLock(), hint);
        CCSLockGuard rootLock(root.GetLock(), hint);
        CCSLockGuard designLock(design->GetLock(), hint);
        const std::vector<CXDomain*> routers = RoutersOf(root);
        StartProgress(progress, static_cast<uint32_t>(routers.size()));
        // All routers are emptied before the refill begins. The refill may give one entry to
        // several routers, so emptying them one by one in between would delete entries just handed
        // out.
        EmptyRouterContainers(routers, container);
        refill(design, routers);
    }
    DIAG_LOG(kCleanLog, DL_INFO, 0, "%s took %d seconds", name, timer.Get());
}

// One design schedule to the routers it concerns: to all of them, to the
// transmission router, or to the members of its groups.
void HandOutSchedule(const CSysXRoot& root, CXNode* schedule, const std::vector<CXDomain*>& routers)
{
    LogicEntryFacts facts;
    // A child that is no schedule, or that Describe cannot read, is passed over without a report.
    if (!IsSchedule(schedule) || !Describe(schedule, facts))
        return;
    bool byGroups = false;
    switch (facts.action) {
    // Daylight saving changes go to every router, whatever groups the schedule has.
    case kDaylightSavingEnable:
    case kDaylightSavingDisable:
        for (CXDomain* router : routers)
            router->AddSchedule(schedule, false);
        break;
    case kEmergencyFunctionTest:
    case kEmergencyDurationTest:
        // A test for the whole workgroup goes to every router; any other test is handed out by its
        // groups, like the default case.
        if (IsWorkgroupWide(facts, schedule)) {
            for (CXDomain* router : routers)
                router->AddSchedule(schedule, false);
        } else {
            byGroups = true;
        }
        break;
    case kTimeEthernetOutput:
        // The output belongs to one router, named by its address in the facts. If the root has no
        // such router, the schedule is reported and goes nowhere; there is no fallback to the
        // groups.
        if (CXDomain* router = root.GetDomain(IPv4(facts.transmissionRouter)))
            router->AddSchedule(schedule, false);
        else
            ReportAssert(kModule, __LINE__);
        break;
    default:
        byGroups = true;
        break;
    }
    if (!byGroups)
        return;
    // The local domain and its groups container are used unchecked here: RebuildKind has verified
    // both, because CleanSchedules passes true for needsGroups. A new caller has to ensure the
    // same.
    EachMemberRouter(root, root.GetLocalDomain()->GetGroupsContainer(), schedule,
                     [schedule](CXDomain* router, uint32_t group) {
                         if (router->GetGroupsContainer() == nullptr) {
                             ReportAssert(kModule, __LINE__);
                             // Leaves the callback only, so the next member router still gets its
                             // turn.
                             return;
                         }
                         // Membership has to hold on both sides: the local record lists the
                         // router, and the router itself must know the group. The group is passed
                         // on, so a router in two of the schedule's groups gets one call for each.
                         if (router->IsGroupMember(group))
                             router->AddScheduleForGroup(schedule, group);
                     });
}

} // namespace

// ---- Routing entries to the routers they concern ---------------------------------------------------

void CSysXRoot::AddRoutingEntryToRouters(CXNode* entry)
{
    const char* hint = "CSysXRoot::AddRoutingEntryToRouters";
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard root(GetLock(), hint);
    DistributeRoutingEntry(entry);
}

// Takes no lock itself; AddRoutingEntryToRouters wraps it in the system and root locks, and a
// direct caller has to hold them already. The special cases are tested first and return, so an
// entry handled by one of them is not also handed out by groups.
void CSysXRoot::DistributeRoutingEntry(CXNode* entry)
{
    LogicEntryFacts facts;
    if (entry == nullptr || !Describe(entry, facts))
        return;
    // Presence detection limited to certain groups fails this test and continues to the
    // distribution by groups below.
    if (facts.action == kPresenceDetection && IsWorkgroupWide(facts, entry)) {
        for (CXDomain* router : RoutersOf(*this))
            router->AddRoutingEntry(entry, false);
        return;
    }
    if (facts.action == kSceneEthernetOutput) {
        if (CXDomain* router = GetDomain(IPv4(facts.transmissionRouter)))
            router->AddRoutingEntry(entry, false);
        else
            ReportAssert(kModule, __LINE__);
        return;
    }
    CXParent* localGroups = m_pLocalDomain != nullptr ? m_pLocalDomain->GetGroupsContainer() : nullptr;
    if (localGroups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The group is used only for the membership test and is not passed on. A router that shares
    // groups 3 and 8 with the entry therefore gets the same AddRoutingEntry call twice.
    EachMemberRouter(*this, localGroups, entry, [entry](CXDomain* router, uint32_t group) {
        if (router->IsGroupMember(group))
            router->AddRoutingEntry(entry, false);
    });
}

// ---- Rebuilding ---------------------------------------------------------------------------------------

void CSysXRoot::CleanRoutingEntries()
{
    RebuildKind(*this, "CSysXRoot::CleanRoutingEntries", "CleanRoutingEntries", &CXDomain::GetRoutingsContainer, true,
                kCleanRoutingEntriesProgress, [this](CXParent* design, const std::vector<CXDomain*>&) {
                    // The first progress counted the routers being emptied; this second one counts
                    // the design's children.
                    StartProgress(kAddRoutingEntriesProgress, design->GetChildCount());
                    for (CXNode* entry : ChildrenOf(design)) {
                        if (entry == nullptr)
                            continue;
                        if (IsRoutingEntry(entry))
                            AddRoutingEntryToRouters(entry);
                        // Stepped for children that are no routing entries too, because the limit
                        // is the child count of the whole container.
                        StepProgress();
                    }
                });
}

void CSysXRoot::CleanSchedules()
{
    RebuildKind(*this, "CSysXRoot::CleanSchedules", "CleanSchedules", &CXDomain::GetSchedulerContainer, true,
                kCleanSchedulesProgress, [this](CXParent* design, const std::vector<CXDomain*>& routers) {
                    // The same progress type starts again with a new limit: with 4 routers and 30
                    // schedules it runs to 4 while emptying and then to 30 while refilling.
                    StartProgress(kCleanSchedulesProgress, design->GetChildCount());
                    for (CXNode* schedule : ChildrenOf(design)) {
                        if (schedule != nullptr) {
                            HandOutSchedule(*this, schedule, routers);
                            StepProgress();
                        }
                    }
                });
}

void CSysXRoot::CleanConditions()
{
    // The groups container is not required here, as conditions are chosen by the groups each
    // router reports as referenced and not through the local group records.
    RebuildKind(*this, "CSysXRoot::CleanConditions", "CleanConditions", &CXDomain::GetConditionsContainer, false,
                kCleanConditionsProgress, [](CXParent* design, const std::vector<CXDomain*>& routers) {
                    StartProgress(kCleanConditionsProgress, static_cast<uint32_t>(routers.size()));
                    for (CXDomain* router : routers) {
                        std::vector<uint32_t> referenced;
                        router->CollectReferencedGroups(referenced);
                        router->AddConditions(design, referenced, false);
                        StepProgress();
                    }
                });
}

// Conditions come last because their refill asks each router which groups it references, and the
// answer should be taken after the router has received its routing entries and schedules. The
// locks are released between the three rebuilds.
void CSysXRoot::CleanAllLogic()
{
    CleanRoutingEntries();
    CleanSchedules();
    CleanConditions();
}

// ---- Adding to one router and to all of them ------------------------------------------------------------

void CSysXRoot::AddRoutingEntriesToRouter(CXDomain* router)
{
    // The router decides through AddRoutingEntryIfConcerned whether it takes an entry.
    // DistributeRoutingEntry works the other way round: there the root picks the routers for an
    // entry.
    GiveDesignChildren(*this, &CXDomain::GetRoutingsContainer, router, "CSysXRoot::AddRoutingEntriesToRouter",
                       &IsRoutingEntry, [router](CXNode* entry) { router->AddRoutingEntryIfConcerned(entry); });
}

void CSysXRoot::AddSchedulesToRouter(CXDomain* router)
{
    GiveDesignChildren(*this, &CXDomain::GetSchedulerContainer, router, "CSysXRoot::AddSchedulesToRouter",
                       &IsSchedule, [router](CXNode* schedule) { router->AddScheduleIfConcerned(schedule); });
}

// Takes no lock, unlike the two methods above; the calls in AddLogicToRouter, AddLogicToAllRouters
// and EachRouterWithProgress come with the system and root locks held. The referenced groups are
// collected at the time of the call, so entries added later do not count.
void CSysXRoot::AddConditionsToRouter(CXDomain* router)
{
    CXParent* design = m_pLocalDomain != nullptr ? m_pLocalDomain->GetConditionsContainer() : nullptr;
    if (router == nullptr || design == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> referenced;
    router->CollectReferencedGroups(referenced);
    router->AddConditions(design, referenced, false);
}

void CSysXRoot::AddLogicToRouter(CXDomain* router)
{
    const char* hint = "CSysXRoot::AddLogicToRouter";
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard root(GetLock(), hint);
    // The router's lock comes after the root's and before that of the design container, which the
    // calls below take and release for themselves.
    CCSLockGuard node(router->GetLock(), hint);
    AddRoutingEntriesToRouter(router);
    AddSchedulesToRouter(router);
    AddConditionsToRouter(router);
    // Called once, after all three kinds are in place and with the locks still held, rather than
    // after each kind.
    router->UpdateHardware(true, true);
}

void CSysXRoot::AddRoutingEntriesToAllRouters()
{
    EachRouterWithProgress(*this, "CSysXRoot::AddRoutingEntriesToAllRouters", kAddRoutingEntriesProgress,
                           &CSysXRoot::AddRoutingEntriesToRouter);
}

void CSysXRoot::AddSchedulesToAllRouters()
{
    EachRouterWithProgress(*this, "CSysXRoot::AddSchedulesToAllRouters", kAddSchedulesProgress,
                           &CSysXRoot::AddSchedulesToRouter);
}

void CSysXRoot::AddConditionsToAllRouters()
{
    EachRouterWithProgress(*this, "CSysXRoot::AddConditionsToAllRouters", kAddConditionsProgress,
                           &CSysXRoot::AddConditionsToRouter);
}

// One router receives all three kinds before the next one starts. Unlike AddLogicToRouter, this
// neither locks the single router nor calls UpdateHardware, and it shows no progress.
void CSysXRoot::AddLogicToAllRouters()
{
    const char* hint = "CSysXRoot::AddLogicToAllRouters";
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard root(GetLock(), hint);
    for (CXDomain* router : RoutersOf(*this)) {
        AddRoutingEntriesToRouter(router);
        AddSchedulesToRouter(router);
        AddConditionsToRouter(router);
    }
}

// ---- Adding to the routers of the edited groups -----------------------------------------------------------

void CSysXRoot::CollectRoutersOfChangedGroups()
{
    CXParent* localGroups = m_pLocalDomain != nullptr ? m_pLocalDomain->GetGroupsContainer() : nullptr;
    if (localGroups == nullptr || localGroups->GetChildList() == nullptr)
        return;
    for (const uint32_t group : GetChangedGroupNumbers()) {
        const Cu32xMemb* members = GroupRouterMembers(localGroups->GetChild(group));
        if (members == nullptr)
            continue;
        for (const uint32_t stored : members->GetValues()) {
            CXDomain* router = nullptr;
            {
                CCSLockGuard root(GetLock(), "CSysXRoot::GetDomainEx");
                // Member ids are stored words and are converted before the lookup. An id without a
                // router is passed over silently, unlike in EachMemberRouter.
                router = GetDomainByUniqueId(NetU32::FromStored(stored).Get(), GetChildList());
            }
            if (router != nullptr)
                RoutersToReceiveLogic.insert(router->GetIPv4().Stored());
        }
    }
}

void CSysXRoot::AddRoutingEntriesToRouters()
{
    WithDesignLocked(*this, &CXDomain::GetRoutingsContainer, "CSysXRoot::AddRoutingEntriesToRouters",
                     [this](CXParent* design) {
        // The addresses are converted and sorted once, before the loop, since they are the same
        // for every entry.
        const std::vector<IPv4> addresses = AddressesOf(RoutersToReceiveLogic);
        for (CXNode* entry : ChildrenOf(design)) {
            if (!IsRoutingEntry(entry))
                continue;
            for (const IPv4 address : addresses) {
                // An address without a router is ignored here and in AddSchedulesToRouters;
                // AddConditionsToRouters reports it, once per address and not once per entry.
                if (CXDomain* router = GetDomain(address))
                    router->AddRoutingEntryIfConcerned(entry);
            }
        }
    });
}

void CSysXRoot::AddSchedulesToRouters()
{
    WithDesignLocked(*this, &CXDomain::GetSchedulerContainer, "CSysXRoot::AddSchedulesToRouters",
                     [this](CXParent* design) {
        const std::vector<IPv4> addresses = AddressesOf(RoutersToReceiveLogic);
        for (CXNode* schedule : ChildrenOf(design)) {
            if (!IsSchedule(schedule))
                continue;
            for (const IPv4 address : addresses) {
                CXDomain* router = GetDomain(address);
                CXParent* own = router != nullptr ? router->GetSchedulerContainer() : nullptr;
                // A schedule whose id the router already has is left as it is, so this adds
                // missing schedules but does not refresh existing ones. A container without a
                // child list counts as empty and goes on to the add.
                if (own == nullptr || (own->GetChildList() != nullptr && own->GetChild(schedule->GetID()) != nullptr))
                    continue;
                router->AddScheduleIfConcerned(schedule);
            }
        }
    });
}

void CSysXRoot::AddConditionsToRouters()
{
    WithDesignLocked(*this, &CXDomain::GetConditionsContainer, "CSysXRoot::AddConditionsToRouters",
                     [this](CXParent* design) {
        for (const IPv4 address : AddressesOf(RoutersToReceiveLogic)) {
            CXDomain* router = GetDomain(address);
            if (router == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            std::vector<uint32_t> referenced;
            router->CollectReferencedGroups(referenced);
            router->AddConditions(design, referenced, false);
        }
    });
}

// All three steps read the same set, so it is cleared only after the last one. It is cleared even
// when a step returned early for want of a design container.
void CSysXRoot::AddLogicToRouters()
{
    AddRoutingEntriesToRouters();
    AddSchedulesToRouters();
    AddConditionsToRouters();
    RoutersToReceiveLogic.clear();
}

// ---- Copying every design entry ---------------------------------------------------------------------------

void CSysXRoot::CopyAllRoutingEntriesToAllRouters()
{
    EachRouterWithProgress(*this, "CSysXRoot::CopyAllRoutingEntriesToAllRouters", kCopyRoutingEntriesProgress,
                           &CSysXRoot::CopyAllRoutingEntriesToRouter);
}

void CSysXRoot::CopyAllSchedulesToAllRouters()
{
    EachRouterWithProgress(*this, "CSysXRoot::CopyAllSchedulesToAllRouters", kCopySchedulesProgress,
                           &CSysXRoot::CopyAllSchedulesToRouter);
}

void CSysXRoot::CopyAllConditionsToAllRouters()
{
    EachRouterWithProgress(*this, "CSysXRoot::CopyAllConditionsToAllRouters", kCopyConditionsProgress,
                           &CSysXRoot::CopyAllConditionsToRouter);
}

// Uses AddRoutingEntry directly, without the router's own test of whether the entry concerns it,
// so every routing entry of the design is offered to the router.
void CSysXRoot::CopyAllRoutingEntriesToRouter(CXDomain* router)
{
    GiveDesignChildren(*this, &CXDomain::GetRoutingsContainer, router, "CSysXRoot::CopyAllRoutingEntriesToRouter",
                       &IsRoutingEntry, [router](CXNode* entry) { router->AddRoutingEntry(entry, false); });
}

void CSysXRoot::CopyAllSchedulesToRouter(CXDomain* router)
{
    GiveDesignChildren(*this, &CXDomain::GetSchedulerContainer, router, "CSysXRoot::CopyAllSchedulesToRouter",
                       &IsSchedule, [router](CXNode* schedule) { router->AddSchedule(schedule, false); });
}

// Goes through the design's conditions one by one and does not collect referenced groups, in
// contrast to AddConditionsToRouter.
void CSysXRoot::CopyAllConditionsToRouter(CXDomain* router)
{
    GiveDesignChildren(*this, &CXDomain::GetConditionsContainer, router, "CSysXRoot::CopyAllConditionsToRouter",
                       &IsCondition, [router](CXNode* condition) { router->AddCondition(condition); });
}

// ---- Pruning ------------------------------------------------------------------------------------------------

namespace {

// Every router prunes one kind. The progress is started only when shown, but
// stepped whenever a progress runs: that of an operation around this one.
void PruneEach(CSysXRoot& root, uint32_t progressType, const char* hint, void (CXDomain::*prune)())
{
    StartProgress(progressType, root.GetChildCount());
    CCSLockGuard system(&CXNode::GetGlobalLock(), hint);
    CCSLockGuard rootLock(root.GetLock(), hint);
    for (CXDomain* router : RoutersOf(root)) {
        (router->*prune)();
        CProgressInfo& progress = GetProgressInfo();
        if (progress.IsBusy())
            progress.IncrementValue(1);
    }
}

void PruneRemoved(CSysXRoot& root, const char* hint, void (CXDomain::*prune)())
{
    CCSLockGuard system(&CXNode::GetGlobalLock(), hint);
    CCSLockGuard rootLock(root.GetLock(), hint);
    // Works on a copy of the addresses and leaves RoutersToPrune filled, because the prunes of the
    // other kinds need it too.
    for (const IPv4 address : AddressesOf(RoutersToPrune)) {
        if (CXDomain* router = root.GetDomain(address))
            (router->*prune)();
        else
            ReportAssert(kModule, __LINE__);
    }
}

} // namespace

void CSysXRoot::PruneRoutingEntries()
{
    PruneEach(*this, kPruneRoutingEntriesProgress, "CSysXRoot::PruneRoutingEntries", &CXDomain::PruneRoutingEntries);
}

void CSysXRoot::PruneSchedules()
{
    PruneEach(*this, kPruneSchedulesProgress, "CSysXRoot::PruneSchedules", &CXDomain::PruneSchedules);
}

void CSysXRoot::PruneConditions()
{
    PruneEach(*this, kPruneConditionsProgress, "CSysXRoot::PruneConditions", &CXDomain::PruneConditions);
}

void CSysXRoot::PruneAllLogic()
{
    PruneRoutingEntries();
    PruneSchedules();
    PruneConditions();
}

void CSysXRoot::PruneRoutingEntriesFromRouters()
{
    PruneRemoved(*this, "CSysXRoot::PruneRoutingEntriesFromRouters", &CXDomain::PruneRoutingEntries);
}

void CSysXRoot::PruneSchedulesFromRouters()
{
    PruneRemoved(*this, "CSysXRoot::PruneSchedulesFromRouters", &CXDomain::PruneSchedules);
}

void CSysXRoot::PruneConditionsFromRouters()
{
    PruneRemoved(*this, "CSysXRoot::PruneConditionsFromRouters", &CXDomain::PruneConditions);
}

// An empty set means every router, not none. With two addresses in the set, two routers are pruned
// for each of the three kinds; with an empty set and five routers, all five are.
void CSysXRoot::PruneChangedLogic()
{
    if (!RoutersToPrune.empty())
        PruneRoutingEntriesFromRouters();
    else
        PruneRoutingEntries();
    if (!RoutersToPrune.empty())
        PruneSchedulesFromRouters();
    else
        PruneSchedules();
    if (!RoutersToPrune.empty())
        PruneConditionsFromRouters();
    else
        PruneConditions();
    // Cleared last, since each of the three tests above reads it. Addresses left behind would
    // limit the next call to those routers.
    RoutersToPrune.clear();
}

// ---- One entry, threads and transport -----------------------------------------------------------------------

void CSysXRoot::AddRoutingEntryToRouterIfMissing(CXDomain* router, CXNode* entry)
{
    if (router == nullptr || entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXParent* routings = router->GetRoutingsContainer();
    // A router without the container, or one that already has an entry with this id, is left
    // unchanged and nothing is reported.
    if (routings == nullptr || (routings->GetChildList() != nullptr && routings->GetChild(entry->GetID()) != nullptr))
        return;
    // The check for an existing entry is not repeated inside the loop, so a router in two of the
    // entry's groups gets two calls. Group 0 is not filtered out here; IsGroupMember decides about
    // it.
    for (const uint32_t group : GroupsOf(entry)) {
        if (router->IsGroupMember(group))
            router->AddRoutingEntry(entry, true);
    }
}

void CSysXRoot::WakeUpAllRouterThreads()
{
    // Without queue threads in the routers there is nothing to wake, so this returns before taking
    // the root lock.
    if ((GetSystemOptions().GetMorePreferences() & kMorePrefRouterThreads) == 0)
        return;
    CCSLockGuard root(GetLock(), "CSysXRoot::WakeUpAllRouterThreads");
    // Walks the plain children instead of using RoutersOf, so a child that is no router is skipped
    // without an assertion; only a null child is reported.
    for (CXNode* child : ChildrenOf(this)) {
        if (child == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        auto* router = dynamic_cast<CXDomain*>(child);
        // The event goes only to routers whose thread is running; the others are left alone and
        // not started.
        if (router != nullptr && router->IsThreadRunning())
            router->MySetEvent(CXQueue::EventWakeup);
    }
}

// The order matters: the old threads and events go first, Create then runs without them, and new
// threads start only after Create has returned. No lock is taken here.
void CSysXRoot::RestartTransport()
{
    KillThreadAndEvents();
    Create();
    StartThreads(0);
}
