/*
 * Chooses which notifications become rows and keeps the place in the live list where the next
 * append starts. FullRows sets that place back to 0 and NewLiveRows goes on from it; both advance
 * it through AddLiveRows.
 */
#include "ui/kit/UserNotificationsViewState.h"

#include <algorithm>

bool CUserNotificationsViewState::ToggleFilter(int32_t commandId)
{
    if (!m_Filter.Toggle(commandId))
        return false;
    m_Filter.Save();
    return true;
}

bool CUserNotificationsViewState::Shows(const UserNotification& notification) const
{
    // A negative type skips the lookup, as the cast would turn -1 into 4294967295.
    if (notification.Type >= 0 && m_Store.IsHiddenType(static_cast<uint32_t>(notification.Type)))
        return false;
    return !m_Filter.Hides(notification.Handled != 0, notification.Severity);
}

std::vector<CUserNotificationRecord> CUserNotificationsViewState::FullRows()
{
    std::vector<CUserNotificationRecord> rows;
    m_NextLiveIndex = 0;
    UserNotification notification;
    for (size_t index = 0; m_Store.GetLoadedNotification(index, notification); ++index)
        if (Shows(notification))
            rows.emplace_back(notification, true);
    AddLiveRows(rows);
    return rows;
}

std::vector<CUserNotificationRecord> CUserNotificationsViewState::NewLiveRows()
{
    std::vector<CUserNotificationRecord> rows;
    AddLiveRows(rows);
    return rows;
}

void CUserNotificationsViewState::AddLiveRows(std::vector<CUserNotificationRecord>& rows)
{
    UserNotification notification;
    // At index 5, a Sequence of 5 moves on to 6, a Sequence of 8 to 9, and a Sequence of 3 still
    // to 6, so the loop cannot stall on one entry.
    while (m_Store.GetNotification(m_NextLiveIndex, notification)) {
        // A filtered notification is passed over for good, as a shown one is;
        // the index moves on even if a Sequence lags behind its place.
        m_NextLiveIndex = std::max(m_NextLiveIndex + 1, static_cast<size_t>(notification.Sequence) + 1);
        if (Shows(notification))
            rows.emplace_back(notification, false);
    }
}

bool CUserNotificationsViewState::ToggleHandled(const CUserNotificationRecord& row)
{
    // A loaded row has Sequence -1, which would become a huge index in the cast below.
    if (!row.IsEditable() || row.IsLoaded())
        return false;
    m_Store.ToggleHandledFlag(static_cast<size_t>(row.Sequence()));
    return true;
}

int32_t CUserNotificationsViewState::HelpTopicOf(const CUserNotificationRecord& row) const
{
    if (row.IsLoaded())
        return 0;
    return m_Store.GetHelpFor(static_cast<size_t>(row.Sequence()));
}
