#pragma once
// One report as a tree of rows: group rows as parents, the records beneath,
// hidden columns hidden. It owns its decisions (the view model) and shares its
// document with the reports pane's tab; it is the document's records target,
// the properties view's selection source, and takes the report commands:
// Find, find the associated condition and export. Main thread only.
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/kit/MenuItem.h"
#include "ui/properties/PropertiesSelectionSource.h"
#include "ui/reports/ReportRecordsTarget.h"
#include "ui/reports/ReportTable.h"

class CReportDocumentBase;
class CReportViewBaseModel;
class CXNode;
class IReportViewFrame;
class QPrinter;
class QStandardItemModel;

class CReportViewBase : public QTreeView, public IReportRecordsTarget, public IPropertiesSelectionSource {
    Q_OBJECT
public:
    // The view adds itself to the document's views; the model is the
    // document's records target through the view.
    CReportViewBase(std::shared_ptr<CReportDocumentBase> document, std::unique_ptr<CReportViewBaseModel> model,
                    IReportViewFrame* frame, QWidget* parent = nullptr);
    ~CReportViewBase() override;

    CReportViewBaseModel& Model() { return *m_pModel; }
    const CReportViewBaseModel& Model() const { return *m_pModel; }
    CReportDocumentBase* Document() const { return m_pDocument.get(); }
    const std::shared_ptr<CReportDocumentBase>& SharedDocument() const { return m_pDocument; }

    // IReportRecordsTarget: the model fills its table, then the tree is made again.
    void AddRecords() override;
    // Rebuilds the tree from the model's table.
    void Refill();

    // The displayed rows behind the selected tree rows, in display order.
    std::vector<ReportRow> SelectedRows() const;
    // The displayed row of a tree index; a group row for a group's index.
    bool RowOfIndex(const QModelIndex& index, ReportRow& row) const;
    // The tree index of a displayed row (column 0); invalid when not shown.
    QModelIndex IndexOfRecord(size_t record) const;
    QModelIndex IndexOfGroup(const std::string& text) const;

    virtual CXNode* GetSelectedNode() const;
    virtual void CollectSelectedNodes(std::vector<CXNode*>& nodes);
    virtual bool HasSelection() const;
    virtual int IsSelectionSource() const { return 1; }
    virtual int GetViewKind() const { return 0; }
    // Appends the first selected row's node's menu items when the node is
    // alive (under the global lock); false without a list or a live node.
    virtual bool OnGetEditMenuItems(std::vector<MenuItem>* items);

    // IPropertiesSelectionSource
    std::vector<CXNode*> GetSelection() override;

    // The report commands (51841, 51892, 51616); false for any other id.
    bool OnReportCommand(int32_t commandId);
    void Find();
    void FindAssociatedCondition();
    // Asks for a file through the main window's save dialog and writes it.
    void OnExport();
    // Writes the report to the path; on failure a message box names the path
    // and the reason. False when nothing was written.
    bool ExportTo(const std::string& path);

    // The context menu's items for the row at the viewport point (none
    // without a row there).
    std::vector<MenuItem> ContextMenuItemsAt(const QPoint& point) const;

    // Prints the report on the printer: its title, every column (those grouped
    // by too), the rows as shown under their group headings; turned and scaled
    // so that the columns fit across the page.
    virtual void PrintTo(QPrinter& printer);
    // The print dialog, then the rows on the chosen printer.
    void Print();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // Rows drag under the report's format name, when it has one.
    void startDrag(Qt::DropActions supportedActions) override;
    IReportViewFrame* Frame() const { return m_pFrame; }

private:
    // A group row's heading, with the number of records beneath it.
    std::string GroupHeading(size_t position) const;

    std::shared_ptr<CReportDocumentBase> m_pDocument;
    std::unique_ptr<CReportViewBaseModel> m_pModel;
    IReportViewFrame* m_pFrame;
    QStandardItemModel* m_pItems;
    // The displayed rows the tree was made from; the tree's items point into it.
    std::vector<ReportRow> m_Rows;
    bool m_bFilling = false;
};
