/*
 * Deletes a list's selection from references only: a count under the global lock first fixes how
 * many nodes may go, then each reference is resolved again and handled under its own short hold of
 * that lock. Nodes can vanish between two visits, so no node pointer outlives its visit.
 */
#include "ui/trees/XListDelete.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/queue/XQueue.h"

size_t CXListDelete::CountDeletable(const std::vector<uint32_t>& selected, const Resolver& resolve)
{
    size_t count = 0;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::EditDelete:1");
    for (uint32_t ref : selected) {
        const CXNode* node = resolve(ref);
        if (node != nullptr && node->IsDeletable())
            ++count;
    }
    return count;
}

bool CXListDelete::Confirm()
{
    const CLang& lang = GetLang();
    return GetUserDialogs().Ask(lang.GetText(kContentText), lang.GetText(kTitleText), DialogIcon::Warning, DB_YesNo,
                                DA_No) == DA_Yes;
}

size_t CXListDelete::DeleteInOrder(const std::vector<uint32_t>& selected, const Resolver& resolve, const Hooks& hooks)
{
    size_t remaining = CountDeletable(selected, resolve);
    size_t deleted = 0;
    for (uint32_t ref : selected) {
        if (remaining == 0)
            break;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::EditDelete:2");
            CXNode* node = resolve(ref);
            // A node that died since the count skips the countdown below, so the loop then runs on
            // to the end of the selection.
            if (node == nullptr)
                continue;
            // Read before the deletion, so that the countdown needs no look at a node already
            // handed to DeleteChildNode.
            const bool deletable = node->IsDeletable();
            if (!node->IsSelectable()) {
                if (hooks.deselect)
                    hooks.deselect(ref);
            } else if (deletable) {
                if (auto* parent = dynamic_cast<CXQueue*>(node->GetParent())) {
                    // The router learns the node's last state before the node goes.
                    node->SyncToRouter();
                    parent->DeleteChildNode(node, kDeleteReason);
                    ++deleted;
                }
            }
            // A deselected deletable node counts down too: with three selected and only the first
            // deletable, remaining goes from 1 to 0 and the other two are never visited.
            if (deletable)
                --remaining;
        }
        if (remaining == 0)
            break;
        if (hooks.stepProgress)
            hooks.stepProgress();
    }
    return deleted;
}
