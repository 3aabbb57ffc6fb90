#include "ui/trees/XTreeDelete.h"

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "model/XNode.h"
#include "model/XParent.h"

namespace {

constexpr const char* kModule = "XTree";

} // namespace

std::vector<uint32_t> CXTreeDelete::Collect(const std::vector<uint32_t>& selected, const Resolver& resolve)
{
    std::vector<uint32_t> refs;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::EditDelete");
    for (uint32_t ref : selected) {
        CXNode* node = resolve(ref);
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (node->IsDeletable())
            refs.push_back(ref);
    }
    return refs;
}

bool CXTreeDelete::Confirm()
{
    const CLang& lang = GetLang();
    return GetUserDialogs().Ask(lang.GetText(kContentText), lang.GetText(kTitleText), DialogIcon::Warning, DB_YesNo,
                                DA_No) == DA_Yes;
}

size_t CXTreeDelete::DeleteFromLast(const std::vector<uint32_t>& refs, const Resolver& resolve, const Hooks& hooks)
{
    size_t deleted = 0;
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::EditDelete");
        CXNode* node = resolve(*it);
        if (node == nullptr)
            continue;
        if (!node->IsDeletable()) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        CXParent* parent = node->GetParent();
        if (parent == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (hooks.removeItem)
            hooks.removeItem(*it);
        // The router learns the node's last state before the node goes.
        node->SyncToRouter();
        parent->DeleteChildNode(node, kDeleteReason);
        ++deleted;
        if (hooks.stepProgress)
            hooks.stepProgress();
    }
    return deleted;
}
