// The area generator: from the area model, the target groups, the conditions
// and the routing entries of a room partition, a stairwell or a corridor, in
// the two documents; Apply hands them to the local node's containers and
// moves the areas' control devices into their target groups.
#include "ui/wizards/Wizard.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "devices/BaseDaliDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "logic/Conditions.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "settings/MachineProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "Wizard";

// The first three are kinds handed to CreateRoutingEntry, the last two are types handed to
// CreateCondition; the two number ranges are unrelated.
constexpr int32_t kGroupRedirect = 2;
constexpr int32_t kCorridorHold = 3;
constexpr int32_t kPresenceDetection = 4;
constexpr int32_t kConditionAnd = 17;
constexpr int32_t kConditionOr = 19;

// Limits used by TooManyEvents and TooManyConditions when the machine profile has no entry of its
// own.
constexpr uint32_t kDefaultMaxEvents = 4000;
constexpr uint32_t kDefaultMaxConditions = 100;

// Language texts of the generated names.
constexpr uint32_t kTextHoldRedirect = 9;
constexpr uint32_t kTextGroupRedirect = 14;
constexpr uint32_t kTextPresenceRedirect = 18;
constexpr uint32_t kTextAnd = 177;
constexpr uint32_t kTextOr = 186;
constexpr uint32_t kTextGroup = 941;
constexpr uint32_t kTextPartition = 3274;
constexpr uint32_t kTextToComplete = 3275;
constexpr uint32_t kTextPartitionTerm = 3276;
constexpr uint32_t kTextPaths = 3277;

CXDomain* LocalNode()
{
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root != nullptr && root->GetLocalDomain() != nullptr)
        return root->GetLocalDomain();
    // The fallback means the result is never null, so callers use it without a test; the
    // containers it returns can be null and are tested.
    return &GetLocalNode();
}

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

std::string Number(uint32_t value)
{
    return std::to_string(value);
}

// The language text with its "%s" and "%u" places filled, in order, from the
// arguments. The text is never used as a format: a translation with a place
// too many or of another kind leaves that place as it stands.
std::string Fill(uint32_t id, std::initializer_list<std::string> arguments)
{
    const std::string& pattern = Text(id);
    std::string out;
    auto next = arguments.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Each place uses up one argument: "%u-%u" with 3 and 5 gives "3-5", with 3 alone "3-%u".
        // Arguments left over are dropped, and a lone % at the end is copied.
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'u') &&
            next != arguments.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

size_t OperationCount(const rapidjson::Document& document)
{
    // Generate resets both documents to empty objects, so a document that received nothing lacks
    // these members and counts as 0.
    if (!document.IsObject() || !document.HasMember("type") || !document.HasMember("operations") ||
        !document["operations"].IsArray())
        return 0;
    return document["operations"].Size();
}

size_t ChildCountOf(const CXParent* container)
{
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return container->GetChildCount();
}

// The control device a member of a group stands for: keys are the members of
// a control device's groups.
CXNode* DeviceOfMember(CXNode* member)
{
    // The liveness test has to come before the first call on the member, and the same goes for the
    // parent below.
    if (member == nullptr || IsNodeAlive(member) == nullptr)
        return nullptr;
    if (member->IsKey()) {
        CXNode* parent = member->GetParent();
        return parent != nullptr && IsNodeAlive(parent) != nullptr ? parent : nullptr;
    }
    return member;
}

// The target group of an area; 0 for one without (every corridor area).
uint32_t TargetOf(const std::map<uint32_t, uint32_t>& targets, uint32_t area)
{
    const auto it = targets.find(area);
    // Callers take 0 as "no target": MoveControlDevices skips such an area.
    return it != targets.end() ? it->second : 0;
}

// "P Group Redirect t-a": the name of a redirect from a target group to an area.
std::string RedirectName(const std::string& prefix, uint32_t trigger, uint32_t action)
{
    return prefix + " " + Text(kTextGroupRedirect) + " " + Number(trigger) + "-" + Number(action);
}

// Whether the conditions document holds a condition numbered so.
bool HoldsCondition(const rapidjson::Document& document, int32_t number)
{
    if (!document.IsObject() || !document.HasMember("operations") || !document["operations"].IsArray())
        return false;
    for (const rapidjson::Value& element : document["operations"].GetArray()) {
        // rapidjson's GetInt requires an integer value, so IsInt is asked first.
        if (element.IsObject() && element.HasMember("id") && element["id"].IsInt() && element["id"].GetInt() == number)
            return true;
    }
    return false;
}

// Takes back what the last generation wrote into the area model, keeping what
// the pages changed since: a partition's value that still holds the condition
// that run numbered would name a condition the new documents no longer hold,
// and its name would be listed twice.
void UndoLastGeneration(AreaGraph& model, const AreaGraph& before, const rapidjson::Document& conditions)
{
    const auto& old = before.GetLinkValues();
    // The pairs are collected first and changed afterwards, because AddLink writes to the very
    // values being looped over.
    std::vector<std::pair<uint32_t, uint32_t>> generated;
    for (const auto& [pair, value] : model.GetLinkValues()) {
        const auto was = old.find(pair);
        const int32_t oldValue = was != old.end() ? was->second : -1;
        // A pair is reset only if it had no condition before the run and now holds one numbered in
        // that run's document. If (1, 2) went from -1 to 12 and the document holds 12, it returns
        // to -1 and gets a new condition; a value of 7 picked on a page since then stays unless
        // the document holds a 7.
        if (oldValue == -1 && value != -1 && HoldsCondition(conditions, value) &&
            !model.IsNotLinked(pair.first, pair.second))
            generated.push_back(pair);
    }
    for (const auto& pair : generated)
        model.AddLink(pair.first, pair.second, -1, false);
    model.m_PartitionConditionNames = before.m_PartitionConditionNames;
}

} // namespace

// Rebuilds everything from the area model and may be run repeatedly, for instance after going back
// and changing an area. Nothing is written to the local node's containers here; that is left to
// Apply, so the limits and the existing items can be checked in between.
void CWizard::Generate()
{
    const std::string prefix = m_AreaModel.m_Prefix;
    // Must run before the documents are reset below, since it looks up the old condition numbers
    // in the conditions document.
    if (m_AreaModelBeforeGeneration)
        UndoLastGeneration(m_AreaModel, *m_AreaModelBeforeGeneration, m_ConditionsDocument);
    // Taken after the undo and before the first AddLink, so the copy holds the user's input
    // without any generated numbers.
    m_AreaModelBeforeGeneration = m_AreaModel;

    m_AreaSnapshot.clear();
    m_AreaTargets.clear();
    m_GeneratedItems.clear();
    m_TargetGroups.clear();
    m_EventsDocument.SetObject();
    m_ConditionsDocument.SetObject();

    // Above every local condition's number as well as its count: after a
    // deletion the count alone would hand out a living condition's number.
    CXDomain* local = LocalNode();
    int32_t counter = 1;
    if (CXParent* conditions = local->GetConditionsContainer()) {
        counter = static_cast<int32_t>(conditions->GetChildCount()) + 1;
        // Reference numbers 0, 4 and 6 on three conditions give 4 from the count and 8 from the
        // highest number; the counter starts at 8.
        std::vector<CXNode*> children;
        conditions->GetChildren(children);
        for (const CXNode* condition : children) {
            if (condition != nullptr)
                counter = std::max(counter, static_cast<int32_t>(condition->GetRefNumber()) + 2);
        }
    }
    m_ConditionCounter = counter;

    const int32_t kind = m_AreaModel.m_Kind;
    const bool withTargets = kind == AreaRoomPartition || kind == AreaStairwell;
    // The group numbers are copied out first, so that the loops below don't walk the area list
    // while AddLink changes the model.
    std::vector<uint32_t> order;
    for (const AreaGraph::Area& area : m_AreaModel.GetAreas())
        order.push_back(area.group);
    // Links each area to itself; AddAreaAndPartitionLogic relies on finding an area among its own
    // neighbours to create that area's own entry.
    for (uint32_t a : order)
        m_AreaModel.AddLink(a, a, -1, false);
    for (uint32_t a : order) {
        const std::vector<uint32_t>* neighbours = m_AreaModel.GetNeighbours(a);
        // The later steps walk this snapshot, not the model, because they write link values into
        // the model while they loop.
        m_AreaSnapshot[a] = neighbours != nullptr ? *neighbours : std::vector<uint32_t>();
        // All targets must be known before the two steps after this loop, which look them up for
        // names and triggers of the redirects.
        if (withTargets)
            AllocateTargetGroup(a);
        if (kind == AreaStairwell)
            CreateRoutingEntry(prefix + " " + Text(kTextPresenceRedirect) + " " + Number(a),
                               kPresenceDetection, a, a, 0);
    }
    // This order matters: the first call gives each partition its condition number, and the path
    // logic reads those numbers as link values.
    AddAreaAndPartitionLogic();
    AddPathLogic();
}

void CWizard::AllocateTargetGroup(uint32_t area)
{
    // With a starting group of 100, area 3 gets target group 103.
    const uint32_t target = static_cast<uint32_t>(m_AreaModel.m_StartingGroup) + area;
    m_AreaTargets[area] = target;
    bool exists = false;
    // Whether the group exists is recorded now, before Apply can bring it into being;
    // NameCreatedTargetGroups relies on that later.
    if (CXParent* groups = LocalNode()->GetGroupsContainer())
        exists = groups->GetChildNode(target) != nullptr;
    else
        ReportAssert(kModule, __LINE__);
    m_TargetGroups[target] = {m_AreaModel.m_Prefix + " " + Text(kTextGroup) + " " + Number(target), exists};
}

void CWizard::AddAreaAndPartitionLogic()
{
    const std::string& prefix = m_AreaModel.m_Prefix;
    const int32_t kind = m_AreaModel.m_Kind;
    for (const auto& [a, neighbours] : m_AreaSnapshot) {
        for (uint32_t b : neighbours) {
            // The link to itself yields one entry per area: presence detection in a corridor,
            // otherwise a redirect from the area's target group to the area.
            if (b == a) {
                if (kind == AreaCorridor)
                    CreateRoutingEntry(prefix + " " + Text(kTextPresenceRedirect) + ", " + Text(kTextGroup) + " " +
                                           Number(a),
                                       kPresenceDetection, a, a, 0);
                else
                    CreateRoutingEntry(RedirectName(prefix, TargetOf(m_AreaTargets, a), a), kGroupRedirect,
                                       TargetOf(m_AreaTargets, a), a, 0);
            } else if (b > a && kind == AreaRoomPartition) {
                // Neighbours are listed from both sides, so b > a handles each partition once. A
                // value other than -1 is a condition already chosen and is kept; -1 gets a new
                // condition, whose name is recorded as one still to be completed.
                int32_t value = m_AreaModel.GetLinkValue(a, b);
                if (value == -1) {
                    const std::string name = prefix + " " + Fill(kTextPartition, {Number(a), Number(b)}) + ", " +
                                             Text(kTextToComplete);
                    value = CreateCondition(name, kConditionAnd);
                    m_AreaModel.m_PartitionConditionNames.push_back(name);
                    AddLastSceneTerm(std::string(), value);
                }
                // Stores the number in the model, where AddPathEntries finds it through
                // GetLinkValue.
                m_AreaModel.AddLink(a, b, value, false);
            }
        }
    }
}

void CWizard::AddPathLogic()
{
    const int32_t kind = m_AreaModel.m_Kind;
    for (const auto& [a, neighbours] : m_AreaSnapshot) {
        // A corridor is directional, so (1, 2) and (2, 1) are both handled, and only for direct
        // neighbours.
        if (kind == AreaCorridor) {
            for (uint32_t b : neighbours) {
                if (b != a)
                    AddPathEntries(a, b, FindAllPaths(a, b));
            }
        } else {
            // Otherwise each pair is taken once, neighbours or not: areas 1, 2 and 3 give (1, 2),
            // (1, 3) and (2, 3). The join in AddPathEntries covers both directions.
            for (auto it = m_AreaSnapshot.upper_bound(a); it != m_AreaSnapshot.end(); ++it)
                AddPathEntries(a, it->first, FindAllPaths(a, it->first));
        }
    }
}

// Returns each route that visits no area twice, both ends included, or an empty list if there is
// none. With areas 1, 2 and 3 all adjacent, the routes from 1 to 3 are {1, 2, 3} and {1, 3}.
// Callers pass two different areas.
std::vector<std::vector<uint32_t>> CWizard::FindAllPaths(uint32_t from, uint32_t to) const
{
    std::vector<std::vector<uint32_t>> paths;
    std::vector<uint32_t> path{from};
    // Depth first, each area's neighbours in its list order; an explicit
    // stack of the next neighbour to try at every depth.
    std::vector<size_t> next{0};
    while (!path.empty()) {
        const auto found = m_AreaSnapshot.find(path.back());
        const std::vector<uint32_t>* neighbours = found != m_AreaSnapshot.end() ? &found->second : nullptr;
        size_t& index = next.back();
        // path and next grow and shrink together. When an area's neighbours are used up, both drop
        // their last element and the search goes on with the previous area's next neighbour.
        if (neighbours == nullptr || index >= neighbours->size()) {
            path.pop_back();
            next.pop_back();
            continue;
        }
        // The index is advanced before next.push_back below, which may move the vector's elements
        // and leave the reference dangling.
        const uint32_t n = (*neighbours)[index++];
        // Reaching the goal records the route without entering the goal, so no route runs through
        // it, and the remaining neighbours are still tried.
        if (n == to) {
            paths.push_back(path);
            paths.back().push_back(to);
        } else if (std::find(path.begin(), path.end(), n) == path.end()) {
            path.push_back(n);
            next.push_back(0);
        }
    }
    return paths;
}

// Turns the routes between two areas into entries. A single route is handled first; several routes
// matter only for room partitions, where any open route is enough to join the areas. Without a
// route nothing is created.
void CWizard::AddPathEntries(uint32_t a, uint32_t b, const std::vector<std::vector<uint32_t>>& paths)
{
    const std::string& prefix = m_AreaModel.m_Prefix;
    const int32_t kind = m_AreaModel.m_Kind;
    const bool rooms = kind == AreaRoomPartition;
    const std::string suffix = rooms ? ", " + Text(kTextAnd) : std::string();
    auto termName = [&prefix](uint32_t q, uint32_t r) {
        return Fill(kTextPartitionTerm, {prefix, Number(q), Number(r)});
    };
    // A recall on either area's target group reaches the other area too.
    auto join = [&](const std::string& tail, int32_t condition) {
        const uint32_t targetA = TargetOf(m_AreaTargets, a);
        const uint32_t targetB = TargetOf(m_AreaTargets, b);
        // With a starting group of 100, areas 1 and 2 get the redirects 102 to 1 and 101 to 2,
        // both under the same condition.
        CreateRoutingEntry(RedirectName(prefix, targetB, a) + tail, kGroupRedirect, targetB, a, condition);
        CreateRoutingEntry(RedirectName(prefix, targetA, b) + tail, kGroupRedirect, targetA, b, condition);
    };
    const std::string between = Fill(kTextPartition, {Number(a), Number(b)});

    if (paths.size() == 1) {
        const std::vector<uint32_t>& path = paths.front();
        const bool adjacent = path.size() == 2;
        int32_t condition = 0;
        if (rooms) {
            if (adjacent) {
                // Direct neighbours use the partition's own condition, so no further one is
                // created.
                condition = m_AreaModel.GetLinkValue(a, b);
            } else {
                // On a longer route every partition counts: {1, 2, 4} gives an AND condition with
                // one term for link 1-2 and one for link 2-4.
                condition = CreateCondition(prefix + " " + between, kConditionAnd);
                for (size_t i = 0; i + 1 < path.size(); ++i)
                    AddConditionRefTerm("    " + termName(path[i], path[i + 1]), condition,
                                        m_AreaModel.GetLinkValue(path[i], path[i + 1]));
            }
        }
        // Outside room partitions, areas that are connected only through others get no entry.
        if (!rooms && !adjacent)
            return;
        if (kind == AreaCorridor) {
            // -1 means that the link has no condition; it becomes 0, the value that an area's own
            // entries pass too. Hold and presence entry share the result.
            int32_t f = m_AreaModel.GetLinkValue(a, b);
            if (f == -1)
                f = 0;
            CreateRoutingEntry(prefix + " " + Text(kTextHoldRedirect) + " " + Number(a) + "-" + Number(b) + " " +
                                   suffix,
                               kCorridorHold, a, b, f);
            CreateRoutingEntry(prefix + " " + Text(kTextPresenceRedirect) + " for " + Number(b) + " " + suffix,
                               kPresenceDetection, b, b, f);
        } else {
            join(" " + suffix, condition);
        }
        return;
    }
    if (paths.size() < 2 || !rooms)
        return;
    // One AND condition per route, then an OR over all of them. For the routes {1, 2, 3} and {1,
    // 3} that makes an AND with two terms, an AND with one, and an OR with two, which both
    // redirects then use. The ANDs are created first because the OR refers to them by number.
    std::vector<int32_t> pathConditions;
    for (const std::vector<uint32_t>& path : paths) {
        const int32_t condition =
            CreateCondition("    " + prefix + " " + between, kConditionAnd);
        for (size_t i = 0; i + 1 < path.size(); ++i)
            AddConditionRefTerm("        " + termName(path[i], path[i + 1]) + Text(kTextAnd), condition,
                                m_AreaModel.GetLinkValue(path[i], path[i + 1]));
        pathConditions.push_back(condition);
    }
    const std::string joinName = prefix + " " + Fill(kTextPaths, {Number(a), Number(b)});
    const int32_t joining = CreateCondition(joinName, kConditionOr);
    for (int32_t condition : pathConditions)
        AddConditionRefTerm(joinName, joining, condition);
    join(", " + Text(kTextOr), joining);
}

// Expects Generate to have run, as all steps work from its results. Conditions go in before the
// routing entries that refer to them by number, and naming comes last so that it finds groups
// brought into being by the earlier steps.
void CWizard::Apply(bool onlyMultisensors)
{
    MoveControlDevices(onlyMultisensors);
    ApplyConditions();
    ApplyRoutingEntries();
    NameCreatedTargetGroups();
}

void CWizard::MoveControlDevices(bool onlyMultisensors)
{
    CXParent* groups = LocalNode()->GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const AreaGraph::Area& area : m_AreaModel.GetAreas()) {
        CXNode* group = groups->GetChildNode(area.group);
        if (group == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // Corridor areas have no target group, so their devices stay where they are.
        const uint32_t target = TargetOf(m_AreaTargets, area.group);
        if (target == 0)
            continue;
        // Each device is handled at most once per area. This is what ends the loop below, even if
        // a device still belongs to the group after its move.
        std::set<CXNode*> seen;
        bool moved = false;
        // A move changes the group's members: they are read anew each time.
        for (;;) {
            CXNode* next = nullptr;
            // Finds the first device not yet handled. Several keys of one device lead to the same
            // device, so it is moved once for all of them.
            for (CXNode* member : group->GetAssociatedNodes()) {
                CXNode* device = DeviceOfMember(member);
                if (device == nullptr || seen.count(device) != 0 || !device->IsControlDevice() ||
                    (onlyMultisensors && !device->IsMultiSensor()))
                    continue;
                next = device;
                break;
            }
            if (next == nullptr)
                break;
            // Marked before the cast is checked; otherwise a device that fails the cast would be
            // picked again without end.
            seen.insert(next);
            auto* dali = dynamic_cast<CBaseDaliDE*>(next);
            if (dali == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            dali->SetKeyGroups(target, true);
            moved = true;
        }
        if (!moved)
            continue;
        // Looked up only after the moves, since the target group may not have existed before them.
        CXNode* targetNode = groups->GetChildNode(target);
        const auto named = m_TargetGroups.find(target);
        if (targetNode == nullptr || named == m_TargetGroups.end()) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // The target group gets the generated name here whenever a device was moved into it,
        // whether or not the group existed earlier.
        targetNode->SetNameW(named->second.name, true);
    }
}

void CWizard::ApplyConditions()
{
    auto* conditions = dynamic_cast<CConditions*>(LocalNode()->GetConditionsContainer());
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // If no condition was generated, the document is an empty object and is not passed on; the
    // notification and the hardware update still follow.
    if (m_ConditionsDocument.IsObject() && m_ConditionsDocument.HasMember("type") &&
        m_ConditionsDocument.HasMember("operations"))
        conditions->Deserialize(m_ConditionsDocument, true);
    if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()))
        root->NotifyChangesHaveBeenApplied(false);
    else
        ReportAssert(kModule, __LINE__);
    conditions->UpdateHardware(true, true);
}

void CWizard::ApplyRoutingEntries()
{
    auto* events = dynamic_cast<CXEvents*>(LocalNode()->GetRoutingsContainer());
    if (events == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // As with the conditions, a document without generated entries is left alone.
    if (m_EventsDocument.IsObject() && m_EventsDocument.HasMember("type") && m_EventsDocument.HasMember("operations"))
        events->Deserialize(m_EventsDocument);
}

void CWizard::NameCreatedTargetGroups()
{
    CXParent* groups = LocalNode()->GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const auto& [number, target] : m_TargetGroups) {
        // Uses the state recorded during Generate, so this step leaves the names of groups that
        // existed then untouched.
        if (target.exists)
            continue;
        CXNode* node = groups->GetChildNode(number);
        // A group that still doesn't exist is passed over without a report. Comparing first avoids
        // a second renaming of groups already named by MoveControlDevices.
        if (node != nullptr && node->GetName() != target.name)
            node->SetNameW(target.name, true);
    }
}

bool CWizard::TooManyEvents() const
{
    const size_t limit = GetMachineProfile().GetUInt("Max events", kDefaultMaxEvents);
    // Reaching the limit exactly is allowed: with a limit of 4000 and 3990 entries present, 10 new
    // ones pass and 11 are too many. The count must be taken before Apply, or the new entries
    // would be counted twice.
    return limit < OperationCount(m_EventsDocument) + ChildCountOf(LocalNode()->GetRoutingsContainer());
}

bool CWizard::TooManyConditions() const
{
    const size_t limit = GetMachineProfile().GetUInt("Max conditions", kDefaultMaxConditions);
    // With a limit of 100 and 95 conditions present, 5 new ones pass and a sixth is too many. The
    // numbered conditions for partitions, routes and joins all add to the document's count.
    return limit < OperationCount(m_ConditionsDocument) + ChildCountOf(LocalNode()->GetConditionsContainer());
}

bool CWizard::AnyTargetGroupExists() const
{
    // Answers from the flags set by AllocateTargetGroup and not from the node's present groups;
    // with no target groups, as for a corridor, it is false.
    return std::any_of(m_TargetGroups.begin(), m_TargetGroups.end(),
                       [](const auto& entry) { return entry.second.exists; });
}

bool CWizard::AnyGeneratedItemExists() const
{
    // Reads the list that Generate clears at its start, so the answer concerns the latest run
    // only.
    return std::any_of(m_GeneratedItems.begin(), m_GeneratedItems.end(),
                       [](const auto& item) { return item.exists; });
}
