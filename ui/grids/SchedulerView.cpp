#include "ui/grids/SchedulerView.h"

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RoutingEntryCaption.h"
#include "ui/grids/RoutingEntryTemplates.h"

CSchedulerView::CSchedulerView(QWidget* parent)
    : CRoutingEntryView(RoutingEntryViewKind::Scheduler, "Scheduler View", kViewKind, parent)
{
    setObjectName(QStringLiteral("CSchedulerView"));
}

std::string CSchedulerView::Caption()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CSchedulerView::UpdateTitle");
    return RoutingEntryCaption::CaptionText(RoutingEntryViewKind::Scheduler, IsNodeAlive(m_pObservedNode));
}

void CSchedulerView::UpdateTitle()
{
    ApplyLanguageTexts();
    GridSetPaneTitle(kPaneId, Caption());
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
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CSchedulerView::SortList");
    CCSLockGuard own(&m_csNotify, "CSchedulerView::SortList");
    RoutingEntrySort::SortEntries(RoutingEntryViewKind::Scheduler, m_Entries, state);
}

int32_t CSchedulerView::GetColumnKind(int32_t column)
{
    return RoutingEntrySort::ColumnKind(column);
}

CXNode* CSchedulerView::QuerySelectedNode(bool flag)
{
    if (flag) {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CSchedulerView::QuerySelectedNode");
        if (CXNode* container = LocalContainer(true))
            return container;
    }
    return GetSelectedNode();
}

bool CSchedulerView::DropObjectRef(uint32_t objectRef, uint32_t count, bool apply, uint8_t flag, uint8_t* state)
{
    return DropOntoView(objectRef, count, apply, flag, state, "CSchedulerView::DropObjectRef");
}

uint32_t CSchedulerView::CreateFromTemplate(const std::string& path)
{
    CXParent* container = nullptr;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CSchedulerView::CreateFromTemplate");
        container = dynamic_cast<CXParent*>(LocalContainer(true));
    }
    if (container == nullptr) {
        ReportAssert("SchedulerView", __LINE__);
        return 0;
    }
    const uint32_t created = RoutingEntryTemplates::CreateSchedules(path, *container);
    if (created > 0)
        RefreshRoutingEntries(false, true);
    return created;
}
