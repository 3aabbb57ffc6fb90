/*
 * Shows the store's notifications in a tree view, with a sort proxy between the tree and the table
 * model. Refresh takes rows from the view state and either replaces the model's rows or appends to
 * them. Clicks arrive as proxy indexes, are mapped back to a record and handed to the view state,
 * and a changed handled flag leads to a full rebuild. Store news first becomes pending codes and
 * turns into rows when ObserverNotify is called without a payload.
 */
#include "ui/kit/UserNotificationsView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "foundation/ObserverNotification.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/AppWaitCursor.h"

namespace {

using Record = CUserNotificationRecord;

// Draws the report's grid lines under each cell.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The painter is shared by all cells, so the pen must be put back or it would colour
        // whatever is drawn next.
        painter->save();
        painter->setPen(QColor::fromRgb(CUserNotificationsView::kGridColour));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

// m_Model is a member and also a child of this widget. Members are destroyed before the QObject
// base deletes its children, so the model leaves the child list in time and is not deleted twice.
CUserNotificationsView::CUserNotificationsView(CUserNotification& store, QWidget* parent)
    : QWidget(parent), m_State(store), m_Model(this)
{
    m_pSort = new QSortFilterProxyModel(this);
    m_pSort->setSourceModel(&m_Model);
    m_pSort->setSortRole(CUserNotificationsReportModel::kSortRole);

    m_pReport = new QTreeView(this);
    m_pReport->setObjectName(QString::number(kReportId));
    m_pReport->setRootIsDecorated(false);
    m_pReport->setItemsExpandable(false);
    // Wrapped messages give rows of different heights, which uniform heights would cut off.
    m_pReport->setUniformRowHeights(false);
    m_pReport->setWordWrap(true);
    m_pReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pReport->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pReport->setItemDelegate(new GridDelegate(m_pReport));
    m_pReport->setModel(m_pSort);
    // The header has sections only once the model is set, so the widths and resize modes below
    // must come after setModel.
    QHeaderView* header = m_pReport->header();
    // Sortable by any column, but no sort until the user picks one.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the current indicator, so the indicator has to be cleared
    // before this call.
    m_pReport->setSortingEnabled(true);
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    for (int column = 0; column < Record::kColumnCount; ++column)
        header->resizeSection(column, kColumnWidths[column]);
    header->setSectionResizeMode(Record::kSeverity, QHeaderView::Fixed);
    header->setSectionResizeMode(Record::kHandled, QHeaderView::Fixed);
    // The times and the source fit their texts; the message takes the rest and wraps.
    header->setSectionResizeMode(Record::kTime, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Record::kHandledTime, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Record::kMessage, QHeaderView::Stretch);
    header->setSectionResizeMode(Record::kSource, QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pReport);

    QObject::connect(m_pReport, &QTreeView::clicked, this, [this](const QModelIndex& index) { OnClicked(index); });
    QObject::connect(m_pReport, &QTreeView::doubleClicked, this,
                     [this](const QModelIndex& index) { OnDoubleClicked(index); });

    // Both registrations come before the first load. A notification that arrives in between stays
    // a pending code, and the later append goes on from the next live index, so it is neither lost
    // nor shown twice.
    GetObserverNotification().Register(this);
    store.AttachObserver(this);
    m_Model.Reset(m_State.FullRows());
}

CUserNotificationsView::~CUserNotificationsView()
{
    m_State.Store().DetachObserver(this);
    GetObserverNotification().Unregister(this);
}

const CUserNotificationRecord* CUserNotificationsView::RecordAt(int viewRow) const
{
    // View rows follow the sort order and model rows do not. A row out of range gives an invalid
    // index, which maps to null.
    const QModelIndex source = m_pSort->mapToSource(m_pSort->index(viewRow, 0));
    return source.isValid() ? m_Model.Row(source.row()) : nullptr;
}

void CUserNotificationsView::Refresh(bool full)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_FocusedRow = -1;
    if (full) {
        // Read before Reset, because a model reset clears the tree's current index. The row number
        // is a position in the sorted view.
        const QModelIndex current = m_pReport->currentIndex();
        m_FocusedRow = current.isValid() ? current.row() : -1;
        m_Model.Reset(m_State.FullRows());
    } else {
        m_Model.Append(m_State.NewLiveRows());
    }
    EndAppWaitCursor();
}

void CUserNotificationsView::ToggleFilter(int32_t commandId)
{
    if (m_State.ToggleFilter(commandId))
        Refresh(true);
}

void CUserNotificationsView::OnClicked(const QModelIndex& index)
{
    // Only the handled column reacts to a single click.
    if (!index.isValid() || index.column() != Record::kHandled)
        return;
    const Record* record = RecordAt(index.row());
    if (record == nullptr || !m_State.ToggleHandled(*record))
        return;
    // Replaces the model's rows, so record must not be used after this call.
    Refresh(true);
    // The click rebuilt the rows; the focus stays where it was.
    RestoreFocusedRow();
}

void CUserNotificationsView::RestoreFocusedRow()
{
    // The rebuilt list can be shorter: if the filter hides handled rows and the last of 5 was
    // clicked, row 4 no longer exists among 4 rows and no focus is set.
    if (m_FocusedRow >= 0 && m_FocusedRow < m_pSort->rowCount()) {
        const QModelIndex row = m_pSort->index(m_FocusedRow, Record::kHandled);
        m_pReport->setCurrentIndex(row);
        m_pReport->scrollTo(row);
    }
    m_FocusedRow = -1;
}

void CUserNotificationsView::OnDoubleClicked(const QModelIndex& index)
{
    const Record* record = index.isValid() ? RecordAt(index.row()) : nullptr;
    if (record == nullptr)
        return;
    const int32_t topic = m_State.HelpTopicOf(*record);
    if (topic != 0)
        GetAppMainWindow().ShowHelpTopic(static_cast<uint32_t>(topic));
}

void CUserNotificationsView::showEvent(QShowEvent* event)
{
    // The rows already there are filtered again at the next full refresh.
    m_State.SetFilter(NotificationFilter::Load());
    QWidget::showEvent(event);
}

void CUserNotificationsView::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    if (payload != nullptr) {
        // Any thread: only record the codes for the pump.
        AddPendingCodes(low, high);
        return;
    }
    // The codes are bits and several can be pending together, so each is tested on its own. One
    // append brings in all notifications that came since the last one.
    if ((low & ONT_LanguageChanged) != 0)
        OnLanguageChange();
    if ((low & ONT_UserNotification) != 0)
        Refresh(false);
    ClearPendingCodes(low, high);
}

void CUserNotificationsView::OnLanguageChange()
{
    m_Model.RefreshHeaders();
}
