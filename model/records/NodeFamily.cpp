#include "model/records/NodeFamily.h"

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "NodeFamily";
}

const NodeFamilyInfo* GetNodeFamily(int32_t family)
{
    for (const NodeFamilyInfo& row : kNodeFamilies) {
        if (row.family == family)
            return &row;
    }
    ReportAssert(kModule, __LINE__);
    return nullptr;
}

std::string GetNodeFamilyName(int32_t family)
{
    const NodeFamilyInfo* row = GetNodeFamily(family);
    return row != nullptr ? row->name : std::string();
}

bool CanFamilyHoldChild(int32_t parentFamily, int32_t childFamily)
{
    const NodeFamilyInfo* child = GetNodeFamily(childFamily);
    if (child == nullptr)
        return false;
    // NF_None in a parent column means "placed under no node"; it must not
    // match a parent that has no family yet.
    if (parentFamily == NF_None)
        return false;
    return parentFamily == child->parentFamily1 || parentFamily == child->parentFamily2;
}
