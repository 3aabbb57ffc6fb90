/*
 * Serves the rows to Qt's views as a flat table and brackets each change with the signals the
 * views rely on. Rows are found again by their reference, which is how a sort carries the views'
 * persistent indexes along. The drop highlight is a row number, so operations that move or remove
 * rows have to adjust or reset it.
 */
#include "ui/trees/XListModel.h"

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QApplication>

#include <algorithm>

#include "ui/kit/BrenikImageList.h"
#include "ui/kit/QtPictureSource.h"

CXListModel::CXListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CXListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children: a valid parent is a cell, and a table must answer 0 for it.
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int CXListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_ColumnCount;
}

QIcon CXListModel::IconOf(int32_t image) const
{
    BrenikImageList* lists = GetBrenikImageList();
    // Row's default image of -1 ends here, so such a row gets an empty icon.
    if (lists == nullptr || image < 0)
        return QIcon();
    PictureList* list = lists->SizedList(m_IconSize);
    return list != nullptr ? QtPictureSource::ToIcon(*list, image) : QIcon();
}

QVariant CXListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_Rows.size()) || index.column() >= m_ColumnCount)
        return {};
    // The row and column were checked against their upper bounds above, so the plain array
    // accesses below stay inside.
    const Row& row = m_Rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.texts[static_cast<size_t>(index.column())];
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(IconOf(row.image)) : QVariant();
    case Qt::ForegroundRole:
        // A missing node's row is red.
        return row.missing ? QVariant(QBrush(QColor(255, 0, 0))) : QVariant();
    case Qt::BackgroundRole:
        return index.row() == m_DropHighlight ? QVariant(QApplication::palette().highlight()) : QVariant();
    case kRefRole:
        return QVariant::fromValue<uint32_t>(row.ref);
    default:
        return {};
    }
}

QVariant CXListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_ColumnCount)
        return {};
    return m_Captions[static_cast<size_t>(section)];
}

Qt::ItemFlags CXListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Whether an edit really opens is the list's decision, asked by its delegate.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

Qt::DropActions CXListModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

void CXListModel::SetCaptions(const std::array<QString, kColumns>& captions)
{
    m_Captions = captions;
    emit headerDataChanged(Qt::Horizontal, 0, m_ColumnCount - 1);
}

void CXListModel::SetColumnCount(int count)
{
    // A count of 0 becomes 1 and 9 becomes 7, which keeps column numbers inside the fixed arrays
    // of captions and texts.
    const int bounded = std::clamp(count, 1, kColumns);
    if (bounded == m_ColumnCount)
        return;
    beginResetModel();
    m_ColumnCount = bounded;
    endResetModel();
}

void CXListModel::SetIconSize(int size)
{
    m_IconSize = size;
    // Without rows index(0, 0) would be invalid, so nothing is announced. Only column 0 carries
    // icons, hence the range of one column.
    if (!m_Rows.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(m_Rows.size()) - 1, 0), {Qt::DecorationRole});
}

void CXListModel::Clear()
{
    beginResetModel();
    m_Rows.clear();
    m_DropHighlight = -1;
    endResetModel();
}

int CXListModel::InsertRow(int row, const Row& content)
{
    const int count = static_cast<int>(m_Rows.size());
    // With 3 rows, -1 and 5 both become 3, the end; 1 stays 1.
    const int at = row < 0 || row > count ? count : row;
    beginInsertRows(QModelIndex(), at, at);
    m_Rows.insert(m_Rows.begin() + at, content);
    endInsertRows();
    return at;
}

void CXListModel::RemoveRowAt(int row)
{
    if (row < 0 || row >= static_cast<int>(m_Rows.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_Rows.erase(m_Rows.begin() + row);
    // The highlight follows its row: with row 5 highlighted, removing row 2 makes it 4, removing
    // row 5 clears it, and removing row 7 leaves it alone.
    if (m_DropHighlight == row)
        m_DropHighlight = -1;
    else if (m_DropHighlight > row)
        --m_DropHighlight;
    endRemoveRows();
}

void CXListModel::SetRow(int row, const Row& content)
{
    if (row < 0 || row >= static_cast<int>(m_Rows.size()))
        return;
    m_Rows[static_cast<size_t>(row)] = content;
    emit dataChanged(index(row, 0), index(row, m_ColumnCount - 1));
}

uint32_t CXListModel::RefAt(int row) const
{
    // 0 stands for no row, so callers may pass a row number without checking it first.
    return row >= 0 && row < static_cast<int>(m_Rows.size()) ? m_Rows[static_cast<size_t>(row)].ref : 0;
}

int CXListModel::FindRef(uint32_t ref) const
{
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i].ref == ref)
            return static_cast<int>(i);
    return -1;
}

void CXListModel::Sort(const std::function<bool(const Row& a, const Row& b)>& before)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The views keep their selection and current row in persistent indexes. Their references are
    // noted before the rows move, because afterwards the old row numbers point at other nodes.
    const QModelIndexList old = persistentIndexList();
    std::vector<uint32_t> oldRefs;
    oldRefs.reserve(static_cast<size_t>(old.size()));
    for (const QModelIndex& index : old)
        oldRefs.push_back(RefAt(index.row()));
    // Stable, so rows the comparer calls equal keep the order they had.
    std::stable_sort(m_Rows.begin(), m_Rows.end(), before);
    QModelIndexList moved;
    moved.reserve(old.size());
    // A reference that stood in row 4 and now stands in row 1 turns index (4, 2) into (1, 2). This
    // needs references that are unique among the rows, since FindRef stops at the first match.
    for (qsizetype i = 0; i < old.size(); ++i)
        moved.push_back(index(FindRef(oldRefs[static_cast<size_t>(i)]), old[i].column()));
    changePersistentIndexList(old, moved);
    m_DropHighlight = -1;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CXListModel::SetDropHighlight(int row)
{
    if (row == m_DropHighlight)
        return;
    const int old = m_DropHighlight;
    m_DropHighlight = row;
    // Repaints just the row that loses the highlight and the one that gains it; -1 on either side
    // is skipped.
    for (int r : {old, row})
        if (r >= 0 && r < static_cast<int>(m_Rows.size()))
            emit dataChanged(index(r, 0), index(r, m_ColumnCount - 1), {Qt::BackgroundRole});
}
