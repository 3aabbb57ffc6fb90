#pragma once
// What the notifications pane decides, without windows: which notifications
// get a row (a stored file's first, then this run's, less the store's hidden
// types and what the filter hides), where an incremental refresh goes on (the
// next live index), and what a click on a row asks of the store.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/UserNotification.h"
#include "ui/kit/NotificationFilter.h"
#include "ui/kit/UserNotificationRecord.h"

class CUserNotificationsViewState {
public:
    explicit CUserNotificationsViewState(CUserNotification& store) : m_Store(store) {}

    CUserNotification& Store() { return m_Store; }
    const NotificationFilter& Filter() const { return m_Filter; }
    void SetFilter(NotificationFilter filter) { m_Filter = filter; }
    // Flips the command's bit and saves the word; false for another command.
    bool ToggleFilter(int32_t commandId);

    // Whether a notification gets a row at all.
    bool Shows(const UserNotification& notification) const;

    // The rows of a full refresh: the stored file's, then every live one;
    // the next live index starts again from 0.
    std::vector<CUserNotificationRecord> FullRows();
    // The rows of the live notifications that came since the last refresh,
    // in Sequence order.
    std::vector<CUserNotificationRecord> NewLiveRows();
    size_t NextLiveIndex() const { return m_NextLiveIndex; }

    // A click on a row's handled box: true when the store's flag flipped
    // (then the rows are refreshed in full); a stored file's row changes nothing.
    bool ToggleHandled(const CUserNotificationRecord& row);
    // The help topic of a row's notification; 0 for none and for a stored file's row.
    int32_t HelpTopicOf(const CUserNotificationRecord& row) const;

private:
    void AddLiveRows(std::vector<CUserNotificationRecord>& rows);

    CUserNotification& m_Store;
    NotificationFilter m_Filter;
    size_t m_NextLiveIndex = 0;
};
