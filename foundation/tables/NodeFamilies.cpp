#include "foundation/tables/NodeFamilies.h"

#include "foundation/tables/TableCheck.h"

constexpr NodeFamilyInfo kNodeFamilies[kNodeFamilyCount] = TABLE_ROWS(kNodeFamilies,
    {NF_Workgroup, "Workgroup", NF_None, NF_None},
    {NF_Disco, "Disco", NF_None, NF_None},
    {NF_Root, "Root", NF_None, NF_None},
    {NF_Router, "Router", NF_Root, NF_Disco},
    {NF_Domain, "Domain", NF_Root, NF_Disco},
    {NF_DaliSubnet, "DaliSubnet", NF_Router, NF_Domain},
    {NF_DaliControl, "DaliControl", NF_DaliSubnet, NF_None},
    {NF_Dali2Control, "Dali2Control", NF_DaliSubnet, NF_None},
    {NF_DaliSubControl, "DaliSubControl", NF_DaliControl, NF_None},
    {NF_DaliDevice, "DaliDevice", NF_DaliSubnet, NF_None},
    {NF_RVoxSubnet, "RVoxSubnet", NF_Router, NF_Domain},
    {NF_RVoxDevice, "RVoxDevice", NF_RVoxSubnet, NF_None},
    {NF_DMXSubnet, "DMXSubnet", NF_Router, NF_Domain},
    {NF_DMXDevice, "DMXDevice", NF_DMXSubnet, NF_None},
    {NF_Dali2Device, "Dali2Device", NF_DaliSubnet, NF_None},
    {NF_ConditionRoot, "ConditionRoot", NF_Router, NF_Domain},
    {NF_ConditionBracket, "ConditionBracket", NF_ConditionRoot, NF_None},
    {NF_ConditionTerm, "ConditionTerm", NF_ConditionBracket, NF_None},
    {NF_GroupsRoot, "GroupsRoot", NF_Router, NF_Domain},
    {NF_Group, "Group", NF_GroupsRoot, NF_None},
    {NF_RouterRoot, "RouterRoot", NF_Router, NF_Domain},
    {NF_RouterEntry, "RouterEntry", NF_RouterRoot, NF_None},
    {NF_SchedulerRoot, "SchedulerRoot", NF_Router, NF_Domain},
    {NF_SchedulerEntry, "SchedulerEntry", NF_SchedulerRoot, NF_None},
    {NF_History, "History", NF_None, NF_None},
);

namespace {

// Every family 0 to 26 but 6 and 7 has exactly one row, and no row is the
// no-family value: a short initialiser leaves a zero row, which would read
// as a second "DaliSubnet".
constexpr bool EachFamilyOnce()
{
    for (int32_t family = 0; family < NF_None; ++family) {
        int rows = 0;
        for (const NodeFamilyInfo& row : kNodeFamilies) {
            if (row.family == family)
                ++rows;
        }
        if (rows != (family == 6 || family == 7 ? 0 : 1))
            return false;
    }
    for (const NodeFamilyInfo& row : kNodeFamilies) {
        if (row.name == nullptr)
            return false;
    }
    return true;
}
static_assert(EachFamilyOnce(), "one row per family");

} // namespace
