#pragma once
// The notifications pane's report as a Qt table: one row per record, the
// severity as its picture, the handled box as a check state, the four texts,
// the most severe messages bold. The sort role gives each column what it
// sorts by (the severity key, the handled state, the times as times).
#include <QAbstractTableModel>
#include <QPixmap>

#include <vector>

#include "ui/kit/NotificationPictures.h"
#include "ui/kit/UserNotificationRecord.h"

class CUserNotificationsReportModel : public QAbstractTableModel {
public:
    static constexpr int kSortRole = Qt::UserRole + 1;
    // Header texts of columns 2 to 5.
    static constexpr uint32_t kColumnTexts[4] = {2831, 2834, 2832, 2833};

    explicit CUserNotificationsReportModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // All rows replaced.
    void Reset(std::vector<CUserNotificationRecord> rows);
    // Rows added at the end.
    void Append(std::vector<CUserNotificationRecord> rows);
    // The column captions after a language change.
    void RefreshHeaders();

    const CUserNotificationRecord* Row(int row) const;
    const std::vector<CUserNotificationRecord>& Rows() const { return m_Rows; }

private:
    const QPixmap& Icon(int index) const;

    std::vector<CUserNotificationRecord> m_Rows;
    mutable QPixmap m_Icons[NotificationPictures::kStripCount]; // made when first shown
};
