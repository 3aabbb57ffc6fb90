/*
 * Specialises the routing entry view for schedules: it supplies the title, the sort and the
 * creation from templates, and leaves the rest to the base class. Sorting works in place on the
 * inherited m_Entries.
 */
#include "ui/grids/SchedulerView.h"

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RoutingEntryTemplates.h"

CSchedulerView::CSchedulerView(QWidget* parent)
    : CRoutingEntryView(RoutingEntryViewKind::Scheduler, "Scheduler View", kViewKind, kPaneId, parent)
{
    setObjectName(QStringLiteral("CSchedulerView"));
}

void CSchedulerView::OnLanguageChange()
{
    ApplyLanguageTexts();
    // A language change names the pane alone, without the router.
    GridSetPaneTitle(kPaneId, GetLang().GetText(kTitleText));
}

void CSchedulerView::SortList()
{
    const RoutingEntrySort::State state = SortState();
    if (state.direction == 0) {
        RoutingEntrySort::SortEntries(RoutingEntryViewKind::Scheduler, m_Entries, state);
        return;
    }
    // The global node lock comes before the view's own lock; code that holds both must keep this
    // order, or two threads can deadlock.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CSchedulerView::SortList");
    CCSLockGuard own(&m_csNotify, "CSchedulerView::SortList");
    RoutingEntrySort::SortEntries(RoutingEntryViewKind::Scheduler, m_Entries, state);
}

int32_t CSchedulerView::GetColumnKind(int32_t column)
{
    return RoutingEntrySort::ColumnKind(column);
}

uint32_t CSchedulerView::CreateFromTemplate(const std::string& path)
{
    CXParent* container = nullptr;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CSchedulerView::CreateFromTemplate");
        // The lock covers only the lookup and is released before schedules are created. The cast
        // gives null both for no container and for one of another type, so one check handles both.
        container = dynamic_cast<CXParent*>(LocalContainer(true));
    }
    if (container == nullptr) {
        ReportAssert("SchedulerView", __LINE__);
        return 0;
    }
    const uint32_t created = RoutingEntryTemplates::CreateSchedules(path, *container);
    // The list is refreshed only when something was created.
    if (created > 0)
        RefreshRoutingEntries(false, true);
    return created;
}
