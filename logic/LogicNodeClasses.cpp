/*
 * Connects the control-logic node classes to the rest of the program, which reaches them through
 * function pointers instead of their types. RegisterLogicNodeClasses is the entry point: it gives
 * the factory a constructor per class name and then fills the service tables. The functions in the
 * unnamed namespace serve those tables; they take a general node, cast it to the class they need
 * and forward the call. A node of another class is no error: it yields false, null, zero, the
 * given id, an empty text or an untouched output list. Output lists are appended to and not
 * cleared first.
 */
#include "logic/LogicNodeClasses.h"

#include <string>

#include "devices/KeyBase.h"
#include "foundation/CSLockGuard.h"
#include "foundation/TimeTexts.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/LocalDomain.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/queue/XQueue.h"
#include "products/NodeFactory.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

// The name of the marked routing entry whose trigger is the word, among the
// entries of the router this program runs: a node of another router is named
// as this program routes its words.
bool RoutingEntryName(const CXNode& node, uint32_t trigger, std::string& name)
{
    CXDomain* local = LocalDomainOf(node);
    auto* container = local != nullptr ? dynamic_cast<CXEvents*>(local->GetRoutingsContainer()) : nullptr;
    // No root, no local router and a routings container of another class all end here, with the
    // name left as the caller had it.
    if (container == nullptr)
        return false;
    const CXEventBase* entry = container->FindEntryByTrigger(trigger, true);
    if (entry == nullptr)
        return false;
    name = entry->GetName(0);
    return true;
}

CXNode* ForwardEntry(CXNode* events, uint32_t word, bool loose)
{
    // Searches the container the caller names, unlike the name query above, which picks the local
    // router's own.
    auto* container = dynamic_cast<CXEvents*>(events);
    return container != nullptr ? container->FindForwardEntry(word, loose) : nullptr;
}

// ---- What the root's distribution of logic reads of the containers

bool DescribeEntry(const CXNode* node, LogicEntryFacts& facts)
{
    // False leaves the facts as they were, so a caller must look at the answer before reading
    // them.
    const auto* entry = dynamic_cast<const CXEventBase*>(node);
    if (entry == nullptr)
        return false;
    facts.action = entry->GetActionCode();
    facts.options = entry->GetOptions();
    facts.triggerGroup = BigSceneType(entry->GetTrigger()).Group();
    facts.transmissionRouter = entry->GetTransmissionRouter();
    return true;
}

bool HasInputTerms(const CXNode* node)
{
    const auto* condition = dynamic_cast<const CCondition*>(node);
    return condition != nullptr && condition->HasInputTerm();
}

void CreateDefaultEntries(CXNode* node)
{
    if (auto* routings = dynamic_cast<CXEvents*>(node))
        routings->CreateDefaultEntries();
}

void CreateDefaultSchedules(CXNode* node)
{
    if (auto* scheduler = dynamic_cast<CScheduler*>(node))
        scheduler->CreateDefaultSchedules();
}

void EntriesForTrigger(const CXNode* node, uint32_t key, std::vector<CXNode*>& out)
{
    // The key is handed to the container as a group, and the entries are added behind whatever out
    // already holds. Only pointers are copied, not the nodes.
    if (const auto* routings = dynamic_cast<const CXEvents*>(node)) {
        for (CXEventBase* entry : routings->GetEntriesForGroup(key))
            out.push_back(entry);
    }
}

void SchedulesOfType(const CXNode* node, uint32_t key, std::vector<CXNode*>& out)
{
    if (const auto* scheduler = dynamic_cast<const CScheduler*>(node)) {
        // The scheduler fills a list of CSchedule pointers, which cannot stand in for a list of
        // CXNode pointers; the insert converts them one by one.
        std::vector<CSchedule*> schedules;
        scheduler->GetSchedulesOfType(key, schedules);
        out.insert(out.end(), schedules.begin(), schedules.end());
    }
}

void GroupLinks(CXNode* node, bool rebuild, const std::vector<uint32_t>& groups, std::vector<GroupLinkRecord>& out)
{
    auto* container = dynamic_cast<CXEventsBase*>(node);
    if (container == nullptr)
        return;
    // The root's thread asks; the container's own thread rebuilds the links under these two locks.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CXEventsBase::GetGroupLinks");
    // Global lock first, then the container's: FindCircularReferences takes the two in the same
    // order, and reversing one of them could leave two threads waiting for each other. Both guards
    // last until the function returns, so the links are copied out while they are held.
    CCSLockGuard guard(container->GetLock(), "CXEventsBase::GetGroupLinks");
    if (rebuild)
        container->GetGroupLinks(groups, out);
    else
        container->CopyGroupLinks(groups, out);
}

void GroupSequences(CXNode* node, const std::vector<uint32_t>& groups, bool recalculate,
                    std::vector<EventLinkSequence>& out)
{
    auto* routings = dynamic_cast<CXEvents*>(node);
    if (routings == nullptr)
        return;
    // Holds plain pointers whose ownership depends on the groups filter, so the copies are made
    // before anything is deleted. With groups {5} the sequences are copied to out and then freed;
    // with an empty list they are copied and left alone.
    std::vector<EventLinkSequence*> found;
    routings->CalculateGroupSequences(groups, found, recalculate, false);
    for (const EventLinkSequence* sequence : found) {
        if (sequence != nullptr)
            out.push_back(*sequence);
    }
    // A filtered answer is the caller's copies; the unfiltered one the container's own list.
    if (!groups.empty())
        OwnedPtrVector::clear(found);
}

void ConditionSequencesOfGroup(const CXNode* node, uint32_t group, std::vector<EventLinkSequence>& out)
{
    // A node of another class and a null answer from the container end alike, with out unchanged.
    // The sequences belong to the container through unique_ptr, so values are copied out instead
    // of pointers.
    const auto* conditions = dynamic_cast<const CConditions*>(node);
    const auto* kept = conditions != nullptr ? conditions->GetGroupSequences(group) : nullptr;
    if (kept == nullptr)
        return;
    for (const std::unique_ptr<EventLinkSequence>& sequence : *kept) {
        if (sequence != nullptr)
            out.push_back(*sequence);
    }
}

// Hands out the container's dirty word for its group links; 0 stands for a node that keeps no such
// links.
uint32_t ConditionGroupState(const CXNode* node)
{
    const auto* container = dynamic_cast<const CXEventsBase*>(node);
    return container != nullptr ? container->GetGroupLinksDirty() : 0;
}

void RebuildTriggerMaps(CXNode* node)
{
    if (auto* routings = dynamic_cast<CXEvents*>(node))
        routings->RebuildTriggerMaps();
}

void RebuildScheduleMap(CXNode* node)
{
    if (auto* scheduler = dynamic_cast<CScheduler*>(node))
        scheduler->RebuildScheduleMap();
}

// ---- What the root's diagnostics ask of the conditions

std::vector<CCondition*> AsConditions(const std::vector<CXNode*>& nodes)
{
    // Nodes that are no conditions are dropped, so the result can be shorter than the input; the
    // order of the rest is kept.
    std::vector<CCondition*> conditions;
    for (CXNode* node : nodes) {
        if (auto* condition = dynamic_cast<CCondition*>(node))
            conditions.push_back(condition);
    }
    return conditions;
}

void FindCircularReferences(CXNode* node, std::vector<std::vector<CXNode*>>& paths)
{
    auto* conditions = dynamic_cast<CConditions*>(node);
    if (conditions == nullptr)
        return;
    // The search fills lists of CCondition pointers. The inner block ends the two locks as soon as
    // the search is done, and the conversion to CXNode paths below works on this local list
    // without holding up other threads.
    std::vector<std::vector<CCondition*>> found;
    {
        // The walk marks the conditions; the container's thread works on them under these two locks.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CConditions::StartCCSearch");
        CCSLockGuard guard(conditions->GetLock(), "CConditions::StartCCSearch");
        conditions->StartCCSearch(found);
    }
    for (const std::vector<CCondition*>& path : found)
        paths.emplace_back(path.begin(), path.end());
}

std::string CircularPathText(CXNode* node, const std::vector<CXNode*>& path)
{
    const auto* conditions = dynamic_cast<const CConditions*>(node);
    return conditions != nullptr ? conditions->CreateCCPathString(AsConditions(path)) : std::string();
}

void CheckInputConditionMismatch(CXNode* node, const std::vector<CXNode*>& inputs,
                                 std::vector<std::pair<CXNode*, CXNode*>>& mismatches)
{
    if (auto* conditions = dynamic_cast<CConditions*>(node))
        conditions->CheckForInputConditionMismatch(inputs, mismatches);
}

void GetConditionsWithoutInputSource(CXNode* node, const std::vector<CXNode*>& inputs, std::vector<CXNode*>& found)
{
    if (const auto* conditions = dynamic_cast<const CConditions*>(node))
        conditions->GetConditionsWithoutInputSource(inputs, found);
}

uint32_t TranslateUploadNode(CXNode* node, uint32_t id)
{
    // An id comes back unchanged when the node is no events container, so the caller can use the
    // answer without a test.
    const auto* events = dynamic_cast<const CXEventsBase*>(node);
    return events != nullptr ? events->TranslateNode(id) : id;
}

void InstallRootLogicServices()
{
    CKeyBase::SetEventsNodeTranslator(&TranslateUploadNode);

    // The table is read, changed in four places and written back, so entries that others have set
    // in it survive. The design table below is treated the same way.
    CSysXRoot::DiagnosticsServices diagnostics = CSysXRoot::GetDiagnosticsServices();
    diagnostics.findCircularReferences = &FindCircularReferences;
    diagnostics.circularPathText = &CircularPathText;
    diagnostics.checkInputConditionMismatch = &CheckInputConditionMismatch;
    diagnostics.getConditionsWithoutInputSource = &GetConditionsWithoutInputSource;
    CSysXRoot::SetDiagnosticsServices(diagnostics);

    CSysXRoot::DesignServices design = CSysXRoot::GetDesignServices();
    design.conditionGroupState = &ConditionGroupState;
    design.rebuildTriggerMaps = &RebuildTriggerMaps;
    design.rebuildScheduleMap = &RebuildScheduleMap;
    CSysXRoot::SetDesignServices(design);

    // This table starts fresh instead of being read first, so SetRootLogicServices receives its
    // defaults plus what is assigned here.
    RootLogicServices services;
    services.describeEntry = &DescribeEntry;
    services.hasInputTerms = &HasInputTerms;
    services.createDefaultEntries = &CreateDefaultEntries;
    services.createDefaultSchedules = &CreateDefaultSchedules;
    services.entriesForTrigger = &EntriesForTrigger;
    services.schedulesOfType = &SchedulesOfType;
    services.groupLinks = &GroupLinks;
    services.groupSequences = &GroupSequences;
    services.conditionSequencesOfGroup = &ConditionSequencesOfGroup;
    SetRootLogicServices(services);
}

// The timed-list trace shows a schedule's execution time (the scheduler's
// clock, local seconds) and its time word.
bool ScheduleTraceFacts(const CXTNode* item, std::string& executeTime, uint32_t& timeOfDay)
{
    const auto* schedule = dynamic_cast<const CSchedule*>(item);
    if (schedule == nullptr)
        return false;
    executeTime = FormatTimeValue(schedule->GetNextTime());
    timeOfDay = schedule->GetTimeWord();
    return true;
}

// A node records its router's membership of a group through the router's
// record and the group records' own member sets.
void InstallClusterMembershipAccess()
{
    // The two add functions are copied from the group services as they are at this moment. A later
    // change of those services would not reach the access table, so the place of this call in the
    // installation order matters.
    const RootGroupServices& groups = GetRootGroupServices();
    ClusterMembershipAccess access;
    // A node that is no router answers 0 for both ids.
    access.routerClusterId = [](const CXNode* router) {
        const auto* domain = dynamic_cast<const CXDomain*>(router);
        return domain != nullptr ? domain->GetNetworkAddress().Get() : 0u;
    };
    access.routerMemberId = [](const CXNode* router) {
        const auto* domain = dynamic_cast<const CXDomain*>(router);
        return domain != nullptr ? domain->GetRouterMemberId() : 0u;
    };
    access.addClusterMember = groups.addClusterMember;
    access.addRouterMember = groups.addRouterMember;
    SetClusterMembershipAccess(access);
}

} // namespace

void RegisterLogicNodeClasses(CNodeFactory& factory)
{
    // The text is the key the constructor is registered under, so it must stay the same as the
    // name a caller asks the factory for.
    RegisterNodeClassConstructor(factory, "CXGroups", &MakeNodeOfClass<CXGroups>);
    RegisterNodeClassConstructor(factory, "CXGroup", &MakeNodeOfClass<CXGroup>);
    RegisterNodeClassConstructor(factory, "CXEvents", &MakeNodeOfClass<CXEvents>);
    RegisterNodeClassConstructor(factory, "CXEvent", &MakeNodeOfClass<CXEvent>);
    RegisterNodeClassConstructor(factory, "CScheduler", &MakeNodeOfClass<CScheduler>);
    RegisterNodeClassConstructor(factory, "CSchedule", &MakeNodeOfClass<CSchedule>);
    RegisterNodeClassConstructor(factory, "CConditions", &MakeNodeOfClass<CConditions>);
    RegisterNodeClassConstructor(factory, "CCondition", &MakeNodeOfClass<CCondition>);
    RegisterNodeClassConstructor(factory, "CConditionTerm", &MakeNodeOfClass<CConditionTerm>);
    // Groups are made, found and logged to through the groups containers.
    CXGroups::InstallServices();
    InstallClusterMembershipAccess();
    SetScheduleItemTraceQuery(&ScheduleTraceFacts);
    // Conditions are evaluated through the conditions containers.
    CConditions::InstallEvaluator();
    // The system root reads whether a router's sequences are stale.
    CXEvents::InstallSequenceServices();
    // The scene word names and finds routing entries through the containers.
    SetRoutingEntryNameQuery(&RoutingEntryName);
    SetForwardEntryQuery(&ForwardEntry);
    // The system root refreshes the routing warnings through the containers.
    CXEvents::InstallWarningsService();
    // The root hands the design's logic out to the routers through the containers.
    InstallRootLogicServices();
}
