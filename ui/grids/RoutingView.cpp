/*
 * Keeps a grid of routing entries sorted and captioned: the entries sit in m_Entries, and the
 * overrides here supply the sort, the kind of each column and the texts after a language change.
 */
#include "ui/grids/RoutingView.h"

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/XNode.h"

CRoutingView::CRoutingView(QWidget* parent)
    : CRoutingEntryView(RoutingEntryViewKind::Routing, "Routing View", kViewKind, kPaneId, parent)
{
    setObjectName(QStringLiteral("CRoutingView"));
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
    // The global node lock is taken before m_csNotify; code that needs both must keep this order.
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
