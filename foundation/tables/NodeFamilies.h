#pragma once
// The node families and the two families under which a node of each family
// may be placed. A node takes its family from its product information; the
// product catalogue, not this table, says which family a node kind belongs to.
#include <cstddef>
#include <cstdint>

// There is no family 6 or 7. NF_None (27) is the family of a node that has
// no product information yet, and fills the parent columns of the families
// that are never placed under another node.
enum NodeFamilyId : int32_t {
    NF_DaliSubnet = 0,
    NF_RVoxSubnet = 1,
    NF_DMXSubnet = 2,
    NF_Root = 3,
    NF_RouterRoot = 4,
    NF_RouterEntry = 5,
    NF_ConditionRoot = 8,
    NF_ConditionBracket = 9,
    NF_ConditionTerm = 10,
    NF_GroupsRoot = 11,
    NF_Group = 12,
    NF_SchedulerRoot = 13,
    NF_SchedulerEntry = 14,
    NF_History = 15,
    NF_Workgroup = 16,
    NF_Router = 17,
    NF_Domain = 18,
    NF_Disco = 19,
    NF_DMXDevice = 20,
    NF_DaliDevice = 21,
    NF_DaliControl = 22,
    NF_Dali2Control = 23,
    NF_DaliSubControl = 24,
    NF_RVoxDevice = 25,
    NF_Dali2Device = 26,
    NF_None = 27,
};

struct NodeFamilyInfo {
    int32_t family;
    int32_t parentFamily1; // NF_None when there is no such family
    int32_t parentFamily2; // NF_None when there is no such family
    const char* name;

    // Rows are written as (family, name, first parent, second parent).
    constexpr NodeFamilyInfo(int32_t family_, const char* name_, int32_t parent1, int32_t parent2)
        : family(family_), parentFamily1(parent1), parentFamily2(parent2), name(name_)
    {
    }
};

constexpr size_t kNodeFamilyCount = 25;

// Searched in table order; the first row of a family wins.
extern const NodeFamilyInfo kNodeFamilies[kNodeFamilyCount];
