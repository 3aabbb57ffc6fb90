#pragma once
// The Reports pane's window: one generated report per tab, each a report view
// with its document. A closed tab takes its view and document with it.
// Main thread only.
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/kit/PaneCommandTarget.h"

class CReportDocumentBase;
class CReportViewBase;
class CReportViewBaseModel;
class IReportViewFrame;

class CReportsView : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 51453;

    // frame: what the report views need of the main window (null in tests
    // that need none of it).
    explicit CReportsView(IReportViewFrame* frame, QWidget* parent = nullptr);
    ~CReportsView() override;

    // The steps every report's generate shares: a view over the model and the
    // document, the document's gathering (gather, after which the document has
    // its views add their records), the title of the time, the application
    // root's name and the report's name text, and a last tab labelled with it.
    // The model is also the document's records target. The new view, owned by
    // its tab.
    CReportViewBase* AddReport(std::unique_ptr<CReportDocumentBase> document,
                               std::unique_ptr<CReportViewBaseModel> model, uint32_t nameTextId,
                               const std::function<void(CReportDocumentBase&)>& gather);

    // The view of a tab; null outside the tabs.
    CReportViewBase* ReportAt(int index) const;
    // Closes a tab with its view and document; the others stay.
    void CloseReport(int index);

    // Closes every tab (the pane closing).
    void CloseAllReports();
    // The view of the current tab; null without tabs.
    CReportViewBase* CurrentReport() const;

    // What the frame passes to the pane: the commands, the selected node and
    // the Edit menu's items of the current tab's view.
    class PaneTarget : public IPaneCommandTarget {
    public:
        explicit PaneTarget(CReportsView& owner) : m_Owner(owner) {}
        void OnForwardCommand(int32_t wParam, int32_t lParam) override;
        void OnPaneCommand(int32_t commandId) override;
        CXNode* GetSelectedNode() override;
        void GetEditMenuItems(std::vector<MenuItem>& items) override;

    private:
        CReportsView& m_Owner;
    };
    IPaneCommandTarget& GetPaneTarget() { return m_PaneTarget; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IReportViewFrame* m_pFrame;
    PaneTarget m_PaneTarget;
};
