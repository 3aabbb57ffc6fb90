#include "ui/trees/XTreeShowRules.h"

#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"

namespace {

constexpr const char* kModule = "XTree";

} // namespace

CXTreeShowRules::Mode CXTreeShowRules::CurrentMode()
{
    const CApplicationState& state = GetApplicationState();
    return Mode{state.GetUserMode(), state.IsStandAlone()};
}

bool CXTreeShowRules::ShowsExpandButton(const CXNode* node, const Mode& mode)
{
    if (node == nullptr)
        return false;
    if ((mode.userMode >= kUserModeHighest || mode.standAlone) && node->GetFamily() == kFamilySystemRoot)
        return true;
    return node->GetUsableChildCount() != 0;
}

bool CXTreeShowRules::IsShownInTree(const CXNode* node)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    if (node->GetSubFamily() != kSubFamilyKey || node->GetNodeData() == nullptr)
        return true;
    const uint32_t kind = node->GetNodeData()->GetFieldU32(3, 27);
    if (kind != 11 && kind != 12)
        return true;
    return (node->GetNodeStatus() & 0x1) == 0;
}

std::vector<CXNode*> CXTreeShowRules::ChildrenToShow(CXNode* node, const Mode& mode,
                                                     const std::function<bool(const CXNode&)>& shown)
{
    std::vector<CXNode*> nodes;
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nodes;
    }
    if (node->GetFamily() == kFamilySystemRoot && (mode.userMode >= kUserModeWorkgroupShown || mode.standAlone)) {
        if (auto* root = dynamic_cast<CSysXRoot*>(node))
            nodes.push_back(&root->GetWorkgroup());
    }
    auto* parent = dynamic_cast<CXParent*>(node);
    if (parent == nullptr || !node->HasFlag(CXNode::Parent))
        return nodes;
    CCSLockGuard guard(node->GetLock(), "CXTree::InsertChildNodes");
    if (parent->GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nodes;
    }
    std::vector<CXNode*> children;
    parent->GetShownChildren(children);
    for (CXNode* child : children) {
        if (child != nullptr && shown(*child))
            nodes.push_back(child);
    }
    return nodes;
}
