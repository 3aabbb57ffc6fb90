/*
 * Keeps generated reports as tabs and routes the pane's commands to the one in front. AddReport
 * builds a view around a shared document, runs the gathering and then adds the tab; CloseReport
 * undoes this for one tab, and both the close event and the destructor go through it. PaneTarget
 * holds no report of its own but asks for the current tab at each call, so without tabs its calls
 * do nothing or return null.
 */
#include "ui/reports/ReportsView.h"

#include <QCloseEvent>
#include <QTabBar>

#include "ui/reports/ReportDocumentBase.h"
#include "ui/reports/ReportTitle.h"
#include "ui/reports/ReportViewBase.h"
#include "ui/reports/ReportViewBaseModel.h"

CReportsView::CReportsView(IReportViewFrame* frame, QWidget* parent)
    : QTabWidget(parent), m_pFrame(frame), m_PaneTarget(*this)
{
    setTabsClosable(true);
    setUsesScrollButtons(true);
    setDocumentMode(true);
    tabBar()->setElideMode(Qt::ElideNone);
    connect(this, &QTabWidget::tabCloseRequested, this, &CReportsView::CloseReport);
}

CReportsView::~CReportsView()
{
    CloseAllReports();
}

CReportViewBase* CReportsView::AddReport(std::unique_ptr<CReportDocumentBase> document,
                                         std::unique_ptr<CReportViewBaseModel> model, uint32_t nameTextId,
                                         const std::function<void(CReportDocumentBase&)>& gather)
{
    if (!document)
        return nullptr;
    std::shared_ptr<CReportDocumentBase> shared(std::move(document));
    // The view is the document's view before the gathering, so the rows reach it.
    auto* view = new CReportViewBase(shared, std::move(model), m_pFrame, this);
    if (gather)
        gather(*shared);
    const std::string title = ReportTitleNow(nameTextId);
    shared->SetTitle(title);
    const int index = addTab(view, QString::fromStdString(title));
    setCurrentIndex(index);
    return view;
}

CReportViewBase* CReportsView::ReportAt(int index) const
{
    // An index outside the tabs, such as the -1 of an empty tab widget, gives a null widget, which
    // the cast passes on as null.
    return qobject_cast<CReportViewBase*>(widget(index));
}

void CReportsView::CloseReport(int index)
{
    CReportViewBase* view = ReportAt(index);
    if (view == nullptr)
        return;
    // removeTab takes the page out without deleting it, so the view is deleted here, which also
    // releases its share of the document.
    removeTab(index);
    delete view;
}

void CReportsView::CloseAllReports()
{
    // The loop ends only while every page is a CReportViewBase: CloseReport leaves any other page
    // in place, and the count would not drop.
    while (count() > 0)
        CloseReport(count() - 1);
}

CReportViewBase* CReportsView::CurrentReport() const
{
    return ReportAt(currentIndex());
}

void CReportsView::closeEvent(QCloseEvent* event)
{
    CloseAllReports();
    QTabWidget::closeEvent(event);
}

void CReportsView::PaneTarget::OnForwardCommand(int32_t wParam, int32_t /*lParam*/)
{
    OnPaneCommand(wParam);
}

void CReportsView::PaneTarget::OnPaneCommand(int32_t commandId)
{
    if (CReportViewBase* view = m_Owner.CurrentReport())
        view->OnReportCommand(commandId);
}

CXNode* CReportsView::PaneTarget::GetSelectedNode()
{
    CReportViewBase* view = m_Owner.CurrentReport();
    return view != nullptr ? view->GetSelectedNode() : nullptr;
}

void CReportsView::PaneTarget::GetEditMenuItems(std::vector<MenuItem>& items)
{
    if (CReportViewBase* view = m_Owner.CurrentReport())
        view->OnGetEditMenuItems(&items);
}
