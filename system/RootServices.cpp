/*
 * Holds the process-wide function tables through which the system root reaches the group and logic
 * containers, and the maker of its logs. The setters replace a whole table and the getters hand it
 * back as it stands, so a caller tests the entry it wants for null before the call. The helpers
 * read member sets and family numbers straight from a node and accept a null node.
 */
#include "system/RootServices.h"

#include <algorithm>
#include <atomic>

#include "foundation/tables/NodeFamilies.h"

#include "model/VarLenFields.h"
#include "model/XNode.h"
#include "model/u32xMemb.h"

namespace {
std::atomic<RootLogMaker> g_logMaker{nullptr};

RootGroupServices& Services()
{
    static RootGroupServices services;
    return services;
}

RootLogicServices& LogicServices()
{
    static RootLogicServices services;
    return services;
}

// The dynamic_cast turns a field of another type into null, so callers test one pointer for a null
// node, a node without fields and a field of the wrong kind.
const Cu32xMemb* MemberSet(const CXNode* group, unsigned index)
{
    const CVarLenFields* fields = group != nullptr ? group->GetVarLenFields() : nullptr;
    return fields != nullptr ? dynamic_cast<const Cu32xMemb*>(fields->GetField(index)) : nullptr;
}
} // namespace

void SetRootLogMaker(RootLogMaker maker)
{
    g_logMaker.store(maker);
}

RootLogMaker GetRootLogMaker()
{
    return g_logMaker.load();
}

void SetRootGroupServices(const RootGroupServices& services)
{
    // Installed during start-up (or by a test) before any root walks its routers.
    Services() = services;
}

const RootGroupServices& GetRootGroupServices()
{
    return Services();
}

void SetRootLogicServices(const RootLogicServices& services)
{
    LogicServices() = services;
}

const RootLogicServices& GetRootLogicServices()
{
    return LogicServices();
}

const Cu32xMemb* GroupClusterMembers(const CXNode* group)
{
    return MemberSet(group, 0);
}

const Cu32xMemb* GroupRouterMembers(const CXNode* group)
{
    return MemberSet(group, 1);
}

bool ListsRouterMember(const CXNode* group, uint32_t member)
{
    const Cu32xMemb* members = GroupRouterMembers(group);
    return members != nullptr && members->IsMemberHost(member);
}

Cu32xMemb* GroupClusterMembers(CXNode* group)
{
    // The cast gives back what the caller had: its group was not const.
    return const_cast<Cu32xMemb*>(MemberSet(group, 0));
}

Cu32xMemb* GroupRouterMembers(CXNode* group)
{
    return const_cast<Cu32xMemb*>(MemberSet(group, 1));
}

namespace logicentry {

bool IsRoutingEntry(const CXNode* node)
{
    return node != nullptr && node->GetFamily() == static_cast<uint32_t>(NF_RouterEntry);
}

bool IsSchedule(const CXNode* node)
{
    return node != nullptr && node->GetFamily() == static_cast<uint32_t>(NF_SchedulerEntry);
}

bool IsCondition(const CXNode* node)
{
    return node != nullptr && node->GetFamily() == static_cast<uint32_t>(NF_ConditionBracket);
}

bool Describe(const CXNode* entry, LogicEntryFacts& facts)
{
    const RootLogicServices& services = GetRootLogicServices();
    // facts stays untouched when the entry or the service is null.
    return entry != nullptr && services.describeEntry != nullptr && services.describeEntry(entry, facts);
}

bool HasRealGroup(const CXNode* node)
{
    std::vector<uint32_t> groups;
    if (node != nullptr)
        node->GetGroups(groups);
    return std::any_of(groups.begin(), groups.end(), [](uint32_t group) { return group != 0; });
}

// With options 0x100000, an entry whose groups are {0} is workgroup-wide, while {0, 7} is not,
// because 7 counts as a real group.
bool IsWorkgroupWide(const LogicEntryFacts& facts, const CXNode* entry)
{
    return (facts.options & kWorkgroupWide) != 0 && !HasRealGroup(entry);
}

} // namespace logicentry
