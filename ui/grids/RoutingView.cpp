#include "ui/grids/RoutingView.h"

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RoutingEntryCaption.h"

CRoutingView::CRoutingView(QWidget* parent)
    : CRoutingEntryView(RoutingEntryViewKind::Routing, "Routing View", kViewKind, parent)
{
    setObjectName(QStringLiteral("CRoutingView"));
}

std::string CRoutingView::Caption()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingView::UpdateTitle");
    return RoutingEntryCaption::CaptionText(RoutingEntryViewKind::Routing, IsNodeAlive(m_pObservedNode));
}

void CRoutingView::UpdateTitle()
{
    ApplyLanguageTexts();
    GridSetPaneTitle(kPaneId, Caption());
}

void CRoutingView::OnLanguageChange()
{
    ApplyLanguageTexts();
    UpdateTitle();
}

void CRoutingView::SortList()
{
    const RoutingEntrySort::State state = SortState();
    if (state.direction == 0) {
        RoutingEntrySort::SortEntries(RoutingEntryViewKind::Routing, m_Entries, state);
        return;
    }
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingView::SortList");
    CCSLockGuard own(&m_csNotify, "CRoutingView::SortList");
    if (!RoutingEntrySort::SortEntries(RoutingEntryViewKind::Routing, m_Entries, state))
        ReportAssert("RoutingView", __LINE__);
}

int32_t CRoutingView::GetColumnKind(int32_t column)
{
    if (column >= kColumnCount)
        ReportAssert("RoutingView", __LINE__);
    return RoutingEntrySort::ColumnKind(column);
}

CXNode* CRoutingView::QuerySelectedNode(bool flag)
{
    if (flag) {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingView::QuerySelectedNode");
        if (CXNode* container = LocalContainer(false))
            return container;
    }
    return GetSelectedNode();
}

bool CRoutingView::DropObjectRef(uint32_t objectRef, uint32_t count, bool apply, uint8_t flag, uint8_t* state)
{
    return DropOntoView(objectRef, count, apply, flag, state, "CRoutingView::DropObjectRef");
}
