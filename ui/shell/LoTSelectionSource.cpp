/*
 * Turns the object references collected from the pane into nodes at each call, so no node pointer
 * is kept between calls.
 */
#include "ui/shell/LoTSelectionSource.h"

#include <cstdint>

#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "ui/charts/LightOverTimeDockingFrame.h"
#include "ui/kit/ObjectRefs.h"

void CLoTSelectionSource::SetFrame(CLightOverTimeDockingFrame* frame) { m_pFrame = frame; }

// QPointer becomes null when the pane is destroyed, so no call is needed to clear it.
CLightOverTimeDockingFrame* CLoTSelectionSource::Frame() const { return m_pFrame.data(); }

std::vector<CXNode*> CLoTSelectionSource::GetSelection()
{
    std::vector<CXNode*> nodes;
    if (m_pFrame == nullptr)
        return nodes;
    std::vector<uint32_t> refs;
    m_pFrame->CollectObjectRefs(refs);
    // A reference resolves only to the entry it was made for, while it lives.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CLoTSelectionSource::GetSelection");
    // References that no longer resolve are left out, so the result holds no null.
    for (uint32_t ref : refs)
        if (CXNode* node = ObjectRefs::Resolve(ref))
            nodes.push_back(node);
    return nodes;
}
