#pragma once
// The notifications pane's view: the report of this run's notifications (and
// of a stored file's) in a sortable tree view. It hears of new notifications
// from the store on any thread and appends them when the pump runs on the
// main thread; a click on a live row's handled box marks it in the store, a
// double-click opens the row's help topic.
#include <QWidget>

#include <cstdint>

#include "foundation/Observer.h"
#include "settings/UserNotification.h"
#include "ui/kit/UserNotificationsReportModel.h"
#include "ui/kit/UserNotificationsViewState.h"

class QSortFilterProxyModel;
class QTreeView;

class CUserNotificationsView : public QWidget, public CObserver {
public:
    static constexpr uint32_t kGridColour = 0xDCDCDC; // RGB(220, 220, 220)
    static constexpr int kReportId = 100;
    static constexpr int kColumnWidths[CUserNotificationRecord::kColumnCount] = {18, 18, 50, 50, 400, 60};

    explicit CUserNotificationsView(CUserNotification& store = GetUserNotifications(), QWidget* parent = nullptr);
    ~CUserNotificationsView() override;

    // full: every row again (a stored file's, then the live ones); otherwise
    // the live notifications that came since the last refresh are appended.
    void Refresh(bool full);
    // A filter command: flips its bit, saves the word and refreshes in full.
    void ToggleFilter(int32_t commandId);
    CUserNotificationsViewState& State() { return m_State; }

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;

    QTreeView* Report() const { return m_pReport; }
    CUserNotificationsReportModel& Model() { return m_Model; }
    QSortFilterProxyModel* SortModel() const { return m_pSort; }
    // The record a row of the report shows (in the report's sorted order).
    const CUserNotificationRecord* RecordAt(int viewRow) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnClicked(const QModelIndex& index);
    void OnDoubleClicked(const QModelIndex& index);
    void RestoreFocusedRow();

    CUserNotificationsViewState m_State;
    CUserNotificationsReportModel m_Model;
    QSortFilterProxyModel* m_pSort = nullptr;
    QTreeView* m_pReport = nullptr;
    int m_FocusedRow = -1; // remembered by a full refresh for the click that ran it
};
