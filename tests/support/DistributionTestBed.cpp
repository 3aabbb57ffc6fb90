/*
 * Puts routing-entry, schedule and condition containers into the design domain and the three
 * routers of the groups bed, and gives tests helpers that fill them and read back what ended up
 * where. The constructor registers the product records before it makes these containers, then
 * clears the captured messages so that a test starts from nothing. The Add helpers make nodes
 * through the node factory and give up ownership once the container accepts them. Ids and Holders
 * just read, and report results by id or by router letter.
 */
#include "tests/support/DistributionTestBed.h"

#include <memory>

#include "foundation/CSLockGuard.h"
#include "foundation/IPv4.h"
#include "foundation/tables/NodeFamilies.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/RoutingTestBed.h"

namespace distributiontest {

namespace {

constexpr uint32_t kAndBracket = 17;
constexpr uint32_t kSwitchTerm = 27;

void AddRecord(CNodeFactory& factory, uint32_t kind, uint32_t family, const char* name)
{
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, family, name, 0.0, 1, 0, 9));
}

// The kinds the groups bed's fresh factory lacks: the routing entries and
// their container, the schedules, the conditions and their terms.
void RegisterLogicKinds()
{
    CNodeFactory& factory = GetNodeFactory();
    // Starts one past kFirstKind, so the first schedule kind gets no record here.
    for (uint32_t kind = CSchedule::kFirstKind + 1; kind <= CSchedule::kLastKind; ++kind)
        AddRecord(factory, kind, NF_SchedulerEntry, "Stand-in schedule");
    for (uint32_t kind = CCondition::kFirstKind; kind <= CCondition::kLastKind; ++kind)
        if (kind != standin::kBracketKind)
            AddRecord(factory, kind, NF_ConditionBracket, "Stand-in condition");
    // CConditions::kTermLastScene is skipped because RegisterGroupKinds, which the groups bed runs
    // first, has already added its record.
    for (uint32_t kind = Term_TimeRange; kind <= Term_LightLevel; ++kind)
        if (kind != standin::kTermKind && kind != Term_BracketRef && kind != CConditions::kTermLastScene)
            AddRecord(factory, kind, NF_ConditionTerm, "Stand-in condition term");
    // The routing kinds last: they register the logic's classes and services.
    routingtest::AddRoutingKinds(factory);
}

// Tests write addresses and member ids in host order, while the group records take the stored form
// of NetU32.
uint32_t Stored(uint32_t host)
{
    return NetU32(host).Stored();
}

CXGroup* Record(CXGroups* groups, uint32_t group)
{
    return groups != nullptr ? groups->FindOrAddGroup(group, false) : nullptr;
}

// Adds to what the record already lists and removes nothing. The record is looked up before the
// loop, so an empty member list still makes a missing group.
void List(CXGroups* groups, uint32_t group, const std::vector<uint32_t>& members)
{
    CXGroup* record = Record(groups, group);
    if (record == nullptr)
        return;
    for (const uint32_t member : members)
        record->AddRouterMember(Stored(member), false);
}

// A missing container, or one of another class, gives null, which List treats as nothing to do.
CXGroups* GroupsOf(CXDomain* router)
{
    return dynamic_cast<CXGroups*>(router->GetGroupsContainer());
}

} // namespace

DistributionBed::DistributionBed()
{
    // Saved before RegisterLogicKinds, which installs the logic's own services. Saved any later,
    // the destructor would put those back instead of the earlier ones.
    m_SavedLogic = GetRootLogicServices();
    RegisterLogicKinds();
    // The groups member is fully built before this body runs, so its root, local domain and
    // routers already exist.
    local = groups.local;
    local->CreateLogicContainers();
    // Each of these casts gives null when the container is missing or of another class. The Add
    // helpers check for that and return null.
    designRoutings = dynamic_cast<CXEvents*>(local->GetRoutingsContainer());
    designScheduler = dynamic_cast<CScheduler*>(local->GetSchedulerContainer());
    designConditions = dynamic_cast<CConditions*>(local->GetConditionsContainer());
    // Must keep the order of Routers(), because index i pairs the two lists: A gets 101, B 102 and
    // C 103.
    const uint32_t members[] = {groupstest::kMemberA, groupstest::kMemberB, groupstest::kMemberC};
    const std::vector<CXDomain*> routers = Routers();
    for (size_t i = 0; i < routers.size(); ++i) {
        routers[i]->CreateLogicContainers();
        // The unique id: high word 0, low word the serial the root looks routers up by.
        routers[i]->GetNodeData()->SetFieldU32(2, 0, 0, false);
        routers[i]->GetNodeData()->SetFieldU32(2, 1, members[i], false);
    }
    groups.root->sent.clear();
    CaptureLog();
}

// This body runs before the groups member is destroyed, so the saved logic services are back in
// place while the root and its nodes still exist. The bracket evaluator has no saved value and is
// simply set to null.
DistributionBed::~DistributionBed()
{
    SetBracketLogicEvaluator(nullptr);
    SetRootLogicServices(m_SavedLogic);
}

void DistributionBed::DesignLists(uint32_t group, const std::vector<uint32_t>& members)
{
    List(groups.localGroups, group, members);
}

void DistributionBed::RouterLists(CXDomain* router, uint32_t group, const std::vector<uint32_t>& members)
{
    List(GroupsOf(router), group, members);
}

// The design's record gets all the routers, but each router's own record gets just that router.
// For group 7 with A and B, the design gains 101 and 102, A's record gains 101 and B's gains 102.
void DistributionBed::Members(uint32_t group, const std::vector<CXDomain*>& routers)
{
    std::vector<uint32_t> members;
    for (CXDomain* router : routers)
        members.push_back(router->GetRouterMemberId());
    DesignLists(group, members);
    for (CXDomain* router : routers)
        RouterLists(router, group, {router->GetRouterMemberId()});
}

CXEvent* DistributionBed::AddEntry(uint32_t id, const EntrySpec& spec, uint32_t kind)
{
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind), id, false));
    auto* entry = dynamic_cast<CXEvent*>(node.get());
    // On this and the later early return the unique_ptr still owns the node and deletes it.
    if (entry == nullptr || designRoutings == nullptr)
        return nullptr;
    entry->SetDefaults(0);
    // The group goes into the trigger word and the action code alone into the action word.
    // AddSchedule differs: it packs both into the action word. These writes follow SetDefaults so
    // that the spec's values are the ones that stand.
    entry->SetRecordWord(CXEventBase::kWordTrigger, BigSceneType(spec.group, 0, 1, 0).Word(), false);
    entry->SetRecordWord(CXEventBase::kWordAction, BigSceneType(0, 0, 0, spec.action).Word(), false);
    entry->SetRecordWord(CXEventBase::kWordOptions, spec.options, false);
    entry->SetTransmissionRouter(spec.transmissionRouter, false);
    if (!designRoutings->AddSubNode(entry))
        return nullptr;
    // The container has accepted the node, so ownership must be given up here, or the node would
    // be deleted twice.
    node.release();
    return entry;
}

CSchedule* DistributionBed::AddSchedule(uint32_t id, uint32_t kind, const EntrySpec& spec)
{
    if (designScheduler == nullptr)
        return nullptr;
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind), id, false));
    auto* schedule = dynamic_cast<CSchedule*>(node.get());
    if (schedule == nullptr)
        return nullptr;
    // The global node lock is taken before the scheduler's, and both cover the record writes and
    // the add. They are declared after node, so on a refused add they are released before the node
    // is deleted.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "DistributionBed");
    CCSLockGuard lock(designScheduler->GetLock(), "DistributionBed");
    schedule->SetRecordWord(CXEventBase::kWordAction, BigSceneType(spec.group, 0, 0, spec.action).Word(), false);
    schedule->SetRecordWord(CXEventBase::kWordOptions, spec.options, false);
    schedule->SetTransmissionRouter(spec.transmissionRouter, false);
    if (!designScheduler->AddSubNode(schedule))
        return nullptr;
    node.release();
    return schedule;
}

CXParent* DistributionBed::AddCondition(uint32_t id, bool withInputTerm)
{
    if (designConditions == nullptr)
        return nullptr;
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kAndBracket), id, false));
    auto* condition = dynamic_cast<CXParent*>(node.get());
    if (condition == nullptr || !designConditions->AddSubNode(condition))
        return nullptr;
    node.release();
    // The condition is already in the design at this point. If the term cannot be made or is
    // refused, the term is dropped and the condition is still returned, without it.
    if (withInputTerm) {
        std::unique_ptr<CXNode> term(GetNodeFactory().CreateNode(CProductId(kSwitchTerm), 0, false));
        if (term) {
            term->SetDefaults(0);
            if (condition->AddSubNode(term.get()))
                term.release();
        }
    }
    return condition;
}

std::vector<uint32_t> DistributionBed::Ids(const CXParent* container)
{
    std::vector<uint32_t> ids;
    if (container == nullptr || container->GetChildList() == nullptr)
        return ids;
    std::vector<CXNode*> children;
    container->GetChildren(children);
    // Ids 0 and 1 are dropped for the routing subfamily alone. A routing container with 0, 1 and 5
    // gives {5}, while a scheduler with 1 and 5 gives {1, 5}.
    const bool routings = container->GetSubFamily() == CXEvents::kKind;
    for (const CXNode* child : children) {
        // The two built-in presence entries stand at 0 and 1 of every routing-entry container.
        if (routings && child->GetID() <= 1)
            continue;
        ids.push_back(child->GetID());
    }
    return ids;
}

// The caller passes a CXDomain getter, which is called on each router in turn, so one method
// serves the different container kinds. The letters follow the order of Routers(): an id held by A
// and C gives "AC". A router without the container, or with no child list, counts as not holding
// the id.
std::string DistributionBed::Holders(CXParent* (CXDomain::*container)() const, uint32_t id) const
{
    static const char kLetters[] = "ABC";
    std::string holders;
    const std::vector<CXDomain*> routers = Routers();
    for (size_t i = 0; i < routers.size(); ++i) {
        CXParent* own = (routers[i]->*container)();
        if (own != nullptr && own->GetChildList() != nullptr && own->GetChild(id) != nullptr)
            holders += kLetters[i];
    }
    return holders;
}

} // namespace distributiontest
