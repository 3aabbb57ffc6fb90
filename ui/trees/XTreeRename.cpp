#include "ui/trees/XTreeRename.h"

#include "model/XNode.h"
#include "ui/trees/XTreeShowRules.h"

bool CXTreeRename::CanStartRename(int32_t liveApplicationMode, size_t selectedCount)
{
    return liveApplicationMode != 1 && selectedCount == 1;
}

bool CXTreeRename::MayRename(const CXNode& node)
{
    switch (node.GetFamily()) {
    case CXTreeShowRules::kFamilySystemRoot:
        return !node.IsLive();
    case CXTreeShowRules::kFamilyConditions:
    case CXTreeShowRules::kFamilyGroups:
        return false;
    case CXTreeShowRules::kFamilyGroup:
        return node.HasFlag(CXNode::Design);
    default:
        return true;
    }
}

bool CXTreeRename::ShouldApply(const std::string& typed, const std::string& original)
{
    if (typed == original)
        return false;
    // A zero would end the stored name early.
    if (typed.find('\0') != std::string::npos)
        return false;
    return typed.size() <= CXNode::kMaxNameLength;
}
