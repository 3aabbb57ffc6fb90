/*
 * Shows a report model's table as a tree, and serves commands, menus, dragging, export and
 * printing from it. AddRecords has the model make its records, then Refill turns the table's rows
 * into tree items. Each item carries the position of its row in m_Rows, and record rows there
 * point into the model's table by index, so a changed table needs a Refill before its rows are
 * used again. Selections go from tree indexes back to rows, which the model turns into nodes.
 * Export writes the table directly, while printing walks m_Rows.
 */
#include "ui/reports/ReportViewBase.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/reports/ReportDocumentBase.h"
#include "ui/reports/ReportPrintLayout.h"
#include "ui/reports/ReportTitle.h"
#include "ui/reports/ReportViewBaseModel.h"
#include "ui/reports/ReportViewFrame.h"

namespace {
// Where a tree item keeps the position of its displayed row.
constexpr int kRowRole = Qt::UserRole + 1;
constexpr uint32_t kCsvFilterText = 840;
constexpr uint32_t kTsvFilterText = 2903;
constexpr uint32_t kErrorBoxStyle = 0x10; // an error icon and OK
} // namespace

// A missing model is replaced by a plain base model, so the other methods use m_pModel without a
// check. The document and the frame may be null and are tested where they are used. The item model
// is a child of this widget, which deletes it.
CReportViewBase::CReportViewBase(std::shared_ptr<CReportDocumentBase> document,
                                 std::unique_ptr<CReportViewBaseModel> model, IReportViewFrame* frame,
                                 QWidget* parent)
    : QTreeView(parent), m_pDocument(std::move(document)), m_pModel(std::move(model)), m_pFrame(frame),
      m_pItems(new QStandardItemModel(this))
{
    if (!m_pModel)
        m_pModel = std::make_unique<CReportViewBaseModel>();
    m_pModel->SetDocument(m_pDocument.get());
    if (m_pDocument)
        m_pDocument->AddView(this);
    // Setting the model tells of an empty selection: no selection of the user's.
    m_bFilling = true;
    setModel(m_pItems);
    m_bFilling = false;
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the tree take one row's height for all the others instead of measuring each, which
    // matters for long reports.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    // Ctrl+P while the report has the focus prints it.
    auto* print = new QAction(this);
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WidgetShortcut);
    connect(print, &QAction::triggered, this, &CReportViewBase::Print);
    addAction(print);
    // Dragging is switched on here once, by the format the model names at construction; startDrag
    // asks for the format again.
    if (!m_pModel->DragFormat().empty()) {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }
}

CReportViewBase::~CReportViewBase()
{
    // The document may outlive this view through other owners, so it must drop its pointer. The
    // shared pointer is still held here, as members are released after this body.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CReportViewBase::AddRecords()
{
    // Only a model that is itself a records target makes rows here. For another model the tree is
    // just rebuilt from the table as it stands.
    if (auto* target = dynamic_cast<IReportRecordsTarget*>(m_pModel.get()))
        target->AddRecords();
    Refill();
}

void CReportViewBase::Refill()
{
    // While the flag is set, selectionChanged does not tell the frame, so rebuilding the items
    // does not pass for a selection by the user.
    m_bFilling = true;
    m_pItems->clear();
    const CReportTable& table = m_pModel->Table();
    const std::vector<ReportColumn>& columns = table.GetColumns();
    QStringList captions;
    for (const ReportColumn& column : columns)
        captions << QString::fromStdString(column.caption);
    m_pItems->setColumnCount(static_cast<int>(columns.size()));
    m_pItems->setHorizontalHeaderLabels(captions);

    // Must be set before the loop below, since GroupHeading counts a group's records in m_Rows.
    m_Rows = table.GetRows();
    const std::vector<ReportRecord>& records = table.GetRecords();
    // The open group at each level; records go under the innermost.
    std::vector<QStandardItem*> parents;
    QFont bold = font();
    bold.setBold(true);
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        const ReportRow& row = m_Rows[i];
        if (row.isGroup) {
            auto* item = new QStandardItem(QString::fromStdString(GroupHeading(i)));
            item->setData(static_cast<qulonglong>(i), kRowRole);
            item->setFont(bold);
            // Closes the groups at this level and deeper, so the last one left is the parent. For
            // group levels 0, 1, 1 the second level 1 row drops the first one and goes under the
            // level 0 row as its sibling.
            parents.resize(row.level);
            QStandardItem* parent = parents.empty() ? m_pItems->invisibleRootItem() : parents.back();
            parent->appendRow(item);
            parents.push_back(item);
            continue;
        }
        QList<QStandardItem*> cells;
        const std::vector<ReportItem>& items = records[row.record].items;
        for (size_t c = 0; c < columns.size(); ++c) {
            // A record with fewer items than there are columns gets empty cells, so each row has
            // the full number of columns.
            auto* cell = new QStandardItem(c < items.size() ? QString::fromStdString(items[c].DisplayText()) : QString());
            cell->setData(static_cast<qulonglong>(i), kRowRole);
            cells << cell;
        }
        if (cells.isEmpty())
            continue;
        QStandardItem* parent = parents.empty() ? m_pItems->invisibleRootItem() : parents.back();
        parent->appendRow(cells);
    }
    // Clearing the item model removed its columns, so visibility and widths are taken from the
    // table again at each refill; a width dragged in the header is not kept.
    for (size_t c = 0; c < columns.size(); ++c) {
        setColumnHidden(static_cast<int>(c), columns[c].hidden);
        setColumnWidth(static_cast<int>(c), columns[c].width);
    }
    // The tree's indentation is drawn inside the first shown column: the
    // column is widened by it, so grouped records keep their cell's width
    // instead of losing their first text to the indentation.
    size_t levels = 0;
    for (const ReportRow& row : m_Rows)
        if (row.isGroup)
            levels = std::max(levels, row.level + 1);
    // One step for each group level and one for the root's expand mark: two levels with a
    // decorated root and an indentation of 20 give 60.
    const int indent = indentation() * (static_cast<int>(levels) + (rootIsDecorated() ? 1 : 0));
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (!isColumnHidden(logical)) {
            setColumnWidth(logical, columnWidth(logical) + indent);
            break;
        }
    }
    // Group headings span the row, so a hidden first column does not hide them.
    std::function<void(const QModelIndex&)> spanGroups = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_pItems->rowCount(parent); ++r) {
            const QModelIndex index = m_pItems->index(r, 0, parent);
            // Only group rows have children, so record rows keep their separate cells. The
            // recursion reaches the nested groups.
            if (m_pItems->hasChildren(index)) {
                setFirstColumnSpanned(r, parent, true);
                spanGroups(index);
            }
        }
    };
    spanGroups(QModelIndex());
    expandAll();
    m_bFilling = false;
}

// Counts the records beneath a group at any depth by reading on until a group of the same or an
// outer level begins. For group 0, group 1, two records, group 1, one record, group 0, the first
// heading counts 3. The model words the result.
std::string CReportViewBase::GroupHeading(size_t position) const
{
    const ReportRow& row = m_Rows[position];
    int count = 0;
    for (size_t j = position + 1; j < m_Rows.size(); ++j) {
        if (m_Rows[j].isGroup && m_Rows[j].level <= row.level)
            break;
        if (!m_Rows[j].isGroup)
            ++count;
    }
    return m_pModel->GroupRowText(row.groupText, count);
}

// Goes by the first column's item, whichever cell the index names. Returns false and leaves row
// untouched when the index is invalid, the item holds no position, or the position lies outside
// m_Rows.
bool CReportViewBase::RowOfIndex(const QModelIndex& index, ReportRow& row) const
{
    if (!index.isValid())
        return false;
    const QVariant data = m_pItems->data(index.sibling(index.row(), 0), kRowRole);
    if (!data.isValid())
        return false;
    const size_t position = data.toULongLong();
    if (position >= m_Rows.size())
        return false;
    row = m_Rows[position];
    return true;
}

std::vector<ReportRow> CReportViewBase::SelectedRows() const
{
    std::vector<size_t> positions;
    if (selectionModel() == nullptr)
        return {};
    for (const QModelIndex& index : selectionModel()->selectedRows(0)) {
        const QVariant data = m_pItems->data(index, kRowRole);
        if (data.isValid() && data.toULongLong() < m_Rows.size())
            positions.push_back(data.toULongLong());
    }
    // The selection model does not promise display order, so the positions are sorted. Callers get
    // the rows from top to bottom, however the user picked them.
    std::sort(positions.begin(), positions.end());
    std::vector<ReportRow> rows;
    rows.reserve(positions.size());
    for (size_t position : positions)
        rows.push_back(m_Rows[position]);
    return rows;
}

namespace {
// Searches depth first, testing a row before its children, so the first match in display order
// wins. An invalid index means nothing matched.
QModelIndex FindIndex(const QStandardItemModel& items, const QModelIndex& parent,
                      const std::function<bool(const QModelIndex&)>& match)
{
    for (int r = 0; r < items.rowCount(parent); ++r) {
        const QModelIndex index = items.index(r, 0, parent);
        if (match(index))
            return index;
        if (const QModelIndex inner = FindIndex(items, index, match); inner.isValid())
            return inner;
    }
    return {};
}
} // namespace

QModelIndex CReportViewBase::IndexOfRecord(size_t record) const
{
    return FindIndex(*m_pItems, QModelIndex(), [&](const QModelIndex& index) {
        ReportRow row;
        return RowOfIndex(index, row) && !row.isGroup && row.record == record;
    });
}

// Compares the group's own text, not the heading with its count that the tree shows. Where the
// same text occurs under several outer groups, the topmost one is returned.
QModelIndex CReportViewBase::IndexOfGroup(const std::string& text) const
{
    return FindIndex(*m_pItems, QModelIndex(), [&](const QModelIndex& index) {
        ReportRow row;
        return RowOfIndex(index, row) && row.isGroup && row.groupText == text;
    });
}

CXNode* CReportViewBase::GetSelectedNode() const
{
    return m_pModel->GetSelectedNode(SelectedRows());
}

void CReportViewBase::CollectSelectedNodes(std::vector<CXNode*>& nodes)
{
    m_pModel->CollectSelectedNodes(SelectedRows(), nodes);
}

bool CReportViewBase::HasSelection() const
{
    return selectionModel() != nullptr && selectionModel()->hasSelection();
}

bool CReportViewBase::OnGetEditMenuItems(std::vector<MenuItem>* items)
{
    if (items == nullptr)
        return false;
    // The node is handed to the frame only inside the callback of UseLiveNode, whose result is
    // returned. Without a frame nothing is added to the list.
    return CReportDocumentBase::UseLiveNode(GetSelectedNode(), "CReportViewBase::OnGetEditMenuItems",
                                            [&](CXNode& node) {
                                                if (m_pFrame != nullptr)
                                                    m_pFrame->GetNodeMenuItems(&node, true, *items, 0);
                                            });
}

std::vector<CXNode*> CReportViewBase::GetSelection()
{
    std::vector<CXNode*> nodes;
    CollectSelectedNodes(nodes);
    return nodes;
}

// True means that the command belongs to the report, not that it had an effect: a search without
// an associated node returns at once and still counts as handled.
bool CReportViewBase::OnReportCommand(int32_t commandId)
{
    switch (commandId) {
    case CReportViewBaseModel::kFindCommand:
        Find();
        return true;
    case CReportViewBaseModel::kFindAssociatedCommand:
        FindAssociatedCondition();
        return true;
    case CReportViewBaseModel::kExportCommand:
        OnExport();
        return true;
    default:
        return false;
    }
}

void CReportViewBase::Find()
{
    IAppMainWindow& window = GetAppMainWindow();
    // Both trees are cleared once, before the model calls back with references, so clearing does
    // not undo what GoToReference selects for an earlier one.
    window.ClearDeviceTreeSelection();
    window.ClearConditionsTreeSelection();
    m_pModel->Find(SelectedRows(), [&](CXNode&, const std::string& reference) { window.GoToReference(reference, true); });
}

void CReportViewBase::FindAssociatedCondition()
{
    // Both checks come before the clearing, so the conditions tree keeps its selection when there
    // is nowhere to go.
    if (m_pModel->GetAssociatedNode() == nullptr)
        return;
    const std::string reference = m_pModel->AssociatedReference();
    if (reference.empty())
        return;
    IAppMainWindow& window = GetAppMainWindow();
    window.ClearConditionsTreeSelection();
    window.GoToReference(reference, true);
}

void CReportViewBase::OnExport()
{
    std::string filter;
    // Pairs of label and pattern divided by bars, closed by two bars. Labels A and B give "A
    // (*.csv)|*.csv|B (*.tsv)|*.tsv||".
    FormatWString(filter, "%s (*.csv)|*.csv|%s (*.tsv)|*.tsv||", GetLang().GetText(kCsvFilterText).c_str(),
                  GetLang().GetText(kTsvFilterText).c_str());
    std::string path = ExportFileNameFor(m_pDocument ? m_pDocument->GetTitle() : std::string());
    // The path goes in as the suggested name and comes back as the chosen one. Any result but 0,
    // or an empty path, ends the export without a message.
    if (GetAppMainWindow().ShowSaveFileDialog({}, "csv", filter, path) != 0 || path.empty())
        return;
    ExportTo(path);
}

bool CReportViewBase::ExportTo(const std::string& path)
{
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = m_pModel->ExportWriter().Write(path, m_pModel->Table(), error);
    // Restored before a possible message box, so that the box does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!written)
        GetAppMainWindow().ShowMessageBox({}, {}, error, kErrorBoxStyle);
    return written;
}

std::vector<MenuItem> CReportViewBase::ContextMenuItemsAt(const QPoint& point) const
{
    ReportRow row;
    // The point is in viewport co-ordinates, as indexAt expects. Beside the rows there is no index
    // and hence no menu.
    if (!RowOfIndex(indexAt(point), row))
        return {};
    return m_pModel->ContextMenuItems(row.isGroup);
}

void CReportViewBase::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse)
        DIAG_LOG(DF_REPORTS, DL_DETAIL, 0, "CReportViewBase::OnRButtonUp\n");
    const QPoint point = viewport()->mapFromGlobal(event->globalPos());
    const std::vector<MenuItem> items = ContextMenuItemsAt(point);
    // Accepted even when no menu follows, so the event does not travel on to the parent widget.
    event->accept();
    if (items.empty() || m_pFrame == nullptr)
        return;
    m_pFrame->TrackContextMenu(this, items, point.x(), point.y());
}

void CReportViewBase::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    if (m_pFrame != nullptr)
        m_pFrame->SetSelectionSourceWndIfChanged(this);
}

void CReportViewBase::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // Reports the selection even if this view was the source already; a change of focus only does
    // so through the IfChanged call.
    if (!m_bFilling && m_pFrame != nullptr)
        m_pFrame->SetSelectionSourceWnd(this, true);
}

void CReportViewBase::startDrag(Qt::DropActions supportedActions)
{
    const std::string format = m_pModel->DragFormat();
    if (format.empty())
        return;
    // The selected records as the export writes them, so a drop target reads the same cells.
    std::string text;
    const CReportExportWriter& writer = m_pModel->ExportWriter();
    // Group rows are left out, so dragging nothing but headings gives an empty text and starts no
    // drag. The lines are tab-separated whatever the export would use, and carry no header line.
    for (const ReportRow& row : SelectedRows()) {
        if (!row.isGroup)
            text += writer.RecordLine(m_pModel->Table().GetRecords()[row.record].items, '\t');
    }
    if (text.empty())
        return;
    // The drag object takes over the mime data, and Qt deletes the drag object itself once the
    // drag is done, so neither is freed here.
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(format), QByteArray::fromStdString(text));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions & Qt::CopyAction ? Qt::CopyAction : supportedActions);
}

void CReportViewBase::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

// Measures the columns, has the page planned, then draws the rows of the last Refill line by line.
// Sizes are in the printer's device units before scaling, and y is the top of the next line.
void CReportViewBase::PrintTo(QPrinter& printer)
{
    const CReportTable& table = m_pModel->Table();
    const std::vector<ReportColumn>& columns = table.GetColumns();
    const std::vector<ReportRecord>& records = table.GetRecords();
    // Paper shows every column, those the rows are grouped by as well: a
    // printed page is read without the tree's headings at hand.
    std::vector<size_t> shown;
    for (size_t c = 0; c < columns.size(); ++c)
        shown.push_back(c);
    const size_t depth = table.GetGroupColumns().size();

    // Each column as wide as its widest text at the printing size; the plan
    // turns the page and scales so that every column is on it.
    constexpr double kPointSize = 9;
    QFont plain = QApplication::font();
    plain.setPointSizeF(kPointSize);
    QFont bold = plain;
    bold.setBold(true);
    QFont heading = plain;
    heading.setBold(true);
    heading.setPointSizeF(kPointSize * 4 / 3);
    // Measured against the printer, because the screen's metrics would give widths for another
    // resolution.
    const QFontMetrics metrics(plain, &printer);
    const QFontMetrics boldMetrics(bold, &printer);
    const int gap = metrics.averageCharWidth() * 2;
    std::vector<int32_t> natural(shown.size(), 0);
    // Captions are measured in bold because they are drawn in bold; the gap of two average
    // characters keeps neighbouring columns apart.
    for (size_t i = 0; i < shown.size(); ++i)
        natural[i] = boldMetrics.horizontalAdvance(QString::fromStdString(columns[shown[i]].caption)) + gap;
    for (const ReportRecord& record : records) {
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] < record.items.size()) {
                const QString text = QString::fromStdString(record.items[shown[i]].DisplayText());
                natural[i] = std::max(natural[i], metrics.horizontalAdvance(text) + gap);
            }
        }
    }
    const int indentStep = metrics.height();
    // Records are indented by one step per grouping column inside the first column, so it needs
    // that much more room for its text.
    if (!natural.empty())
        natural[0] += static_cast<int>(depth) * indentStep;
    // This is a copy, turned both ways just to learn the two widths. The printer itself changes
    // only through setPageOrientation, which has to come before painting begins so that the
    // viewport below is that of the chosen page.
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    const int portraitWidth = layout.paintRectPixels(printer.resolution()).width();
    layout.setOrientation(QPageLayout::Landscape);
    const int landscapeWidth = layout.paintRectPixels(printer.resolution()).width();
    const ReportPrintPlan plan = CReportPrintLayout::Plan(natural, portraitWidth, landscapeWidth);
    printer.setPageOrientation(plan.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const std::vector<int32_t>& widths = plan.widths;
    int total = 0;
    for (int32_t width : widths)
        total += width;

    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The page in the scaled co-ordinates the rows are drawn in.
    painter.scale(plan.scale, plan.scale);
    const QRect device = painter.viewport();
    // Dividing by the scale gives the page in unscaled units: a device width of 4000 at scale 0.8
    // holds 5000 units of columns.
    const int pageWidth = static_cast<int>(device.width() / plan.scale);
    const int pageHeight = static_cast<int>(device.height() / plan.scale);
    painter.setFont(plain);
    const int lineHeight = metrics.height() * 5 / 4;
    const QString title = QString::fromStdString(m_pDocument != nullptr ? m_pDocument->GetTitle() : std::string());
    int y = 0;

    auto drawCells = [&](const std::vector<std::string>& texts, int indent) {
        int x = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            const int left = i == 0 ? indent : 0;
            // Only the first column loses the indent; the columns after it stay aligned. With a
            // width of 500, an indent of 40 and a gap of 20, the text gets 450 units. At least 1
            // is kept for very narrow columns, and longer text ends in an ellipsis.
            const QRect cell(x + left, y, std::max(widths[i] - left - gap / 2, 1), lineHeight);
            const QString text = QString::fromStdString(i < texts.size() ? texts[i] : std::string());
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
            x += widths[i];
        }
    };
    // Every page starts with the report's title and the column captions.
    auto header = [&] {
        if (!title.isEmpty()) {
            painter.setFont(heading);
            const int titleHeight = QFontMetrics(heading, &printer).height() * 3 / 2;
            painter.drawText(QRect(0, y, pageWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(title, Qt::ElideRight, pageWidth));
            y += titleHeight;
        }
        std::vector<std::string> captions;
        for (size_t c : shown)
            captions.push_back(columns[c].caption);
        painter.setFont(bold);
        drawCells(captions, 0);
        y += lineHeight;
        // The rule ends with the columns, or at the page's edge when they reach beyond it.
        painter.drawLine(0, y, std::min(total, pageWidth), y);
        y += lineHeight / 4;
        painter.setFont(plain);
    };
    auto nextLine = [&] {
        // A line that ends exactly at the bottom still fits: with a page height of 1000 and lines
        // of 40, y = 960 is drawn and 961 starts a new page.
        if (y + lineHeight > pageHeight) {
            printer.newPage();
            y = 0;
            header();
        }
    };

    header();
    for (size_t position = 0; position < m_Rows.size(); ++position) {
        const ReportRow& row = m_Rows[position];
        // Comes before the row's font is set, since a new page's header leaves the plain font
        // behind.
        nextLine();
        // A heading is indented by its own level, a record by the full grouping depth: with two
        // grouping columns the headings stand at 0 and 1 steps and the records at 2.
        const int indent = static_cast<int>(row.isGroup ? row.level : depth) * indentStep;
        if (row.isGroup) {
            painter.setFont(bold);
            painter.drawText(QRect(indent, y, pageWidth - indent, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromStdString(GroupHeading(position)));
            painter.setFont(plain);
        } else {
            std::vector<std::string> texts;
            const std::vector<ReportItem>& items = records[row.record].items;
            for (size_t c : shown)
                texts.push_back(c < items.size() ? items[c].DisplayText() : std::string());
            drawCells(texts, indent);
        }
        y += lineHeight;
    }
    painter.end();
}
