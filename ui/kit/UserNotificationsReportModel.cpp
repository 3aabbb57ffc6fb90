/*
 * Presents the notification records as a flat table that a Qt view or sort proxy can read. The
 * rows change only through Reset and Append, which wrap the change in the model signals Qt needs.
 * Between changes, data and headerData answer role by role and take their pictures from a cache
 * that fills on demand.
 */
#include "ui/kit/UserNotificationsReportModel.h"

#include <QFont>

#include <iterator>
#include <utility>

#include "foundation/Lang.h"

namespace {
using Record = CUserNotificationRecord;
constexpr int kSeverityHeaderIcon = 0;
constexpr int kHandledHeaderIcon = 2;
} // namespace

int CUserNotificationsReportModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children; without the 0 a tree view could offer
    // the whole table again below each row.
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int CUserNotificationsReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Record::kColumnCount;
}

const CUserNotificationRecord* CUserNotificationsReportModel::Row(int row) const
{
    // Null when out of range. The pointer leads into m_Rows, so the next Reset or Append can leave
    // it dangling.
    return row >= 0 && row < static_cast<int>(m_Rows.size()) ? &m_Rows[static_cast<size_t>(row)] : nullptr;
}

const QPixmap& CUserNotificationsReportModel::Icon(int index) const
{
    // The index is not checked here and must lie below kStripCount. A picture that is still null
    // is asked for again at the next call.
    QPixmap& icon = m_Icons[index];
    if (icon.isNull())
        icon = NotificationPictures::ReportIcon(index);
    return icon;
}

QVariant CUserNotificationsReportModel::data(const QModelIndex& index, int role) const
{
    const Record* record = index.isValid() ? Row(index.row()) : nullptr;
    if (record == nullptr)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (column >= Record::kTime)
            return QString::fromStdString(record->Text(column));
        return {};
    case Qt::DecorationRole:
        // kNoIcon has to be ruled out first, since Icon() uses the number as an array index.
        if (column == Record::kSeverity && record->SeverityItem().Icon() != CRecordItemSeverity::kNoIcon)
            return Icon(record->SeverityItem().Icon());
        return {};
    case Qt::CheckStateRole:
        if (column == Record::kHandled)
            return record->IsHandled() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole:
        if (column == Record::kMessage && record->IsBold()) {
            // Bold through the font: the message is never read as markup.
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column == Record::kTime || column == Record::kHandledTime || column == Record::kSource)
            return static_cast<int>(Qt::AlignCenter);
        return {};
    case kSortRole:
        // Numbers make the proxy compare by value: as text, 23:00:00 01/01/2024 would sort after
        // 01:00:00 02/01/2024, though it is earlier. The message and the source sort as text.
        if (column <= Record::kHandledTime)
            return static_cast<qlonglong>(record->SortKey(column));
        return QString::fromStdString(record->Text(column));
    default:
        return {};
    }
}

QVariant CUserNotificationsReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DecorationRole) {
        if (section == Record::kSeverity)
            return Icon(kSeverityHeaderIcon);
        if (section == Record::kHandled)
            return Icon(kHandledHeaderIcon);
        return {};
    }
    // The first two columns have pictures instead of captions, so section 2 takes kColumnTexts[0]
    // (2831) and section 5 takes kColumnTexts[3] (2833).
    if (role == Qt::DisplayRole && section >= Record::kTime && section < Record::kColumnCount)
        return QString::fromStdString(GetLang().GetText(kColumnTexts[section - Record::kTime]));
    return {};
}

void CUserNotificationsReportModel::Reset(std::vector<CUserNotificationRecord> rows)
{
    beginResetModel();
    m_Rows = std::move(rows);
    endResetModel();
}

void CUserNotificationsReportModel::Append(std::vector<CUserNotificationRecord> rows)
{
    if (rows.empty())
        return;
    const int first = static_cast<int>(m_Rows.size());
    // Qt wants the last row inclusive: 3 rows added to 10 are announced as 10 to 12. An empty list
    // would give a last row before the first, hence the early return.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    m_Rows.insert(m_Rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void CUserNotificationsReportModel::RefreshHeaders()
{
    // No text is stored here; the signal makes the views call headerData again, which reads the
    // current language.
    emit headerDataChanged(Qt::Horizontal, Record::kTime, Record::kColumnCount - 1);
}
