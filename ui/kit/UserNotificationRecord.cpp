#include "ui/kit/UserNotificationRecord.h"

#include <algorithm>
#include <ctime>

#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "platform/TimeFormat.h"

CUserNotificationRecord::CUserNotificationRecord(const UserNotification& notification, bool loaded)
    : m_Sequence(loaded ? kLoadedSequence : static_cast<int32_t>(notification.Sequence)),
      m_Severity(notification.Severity), m_bHandled(notification.Handled != 0), m_bEditable(!loaded),
      m_Timestamp(notification.Timestamp), m_HandledTimestamp(notification.HandledTimestamp)
{
    m_Texts[kTime] = TimeText(notification.Timestamp);
    m_Texts[kHandledTime] = notification.HandledTimestamp != 0 ? TimeText(notification.HandledTimestamp)
                                                                : GetLang().GetText(kNeverHandledText);
    m_Texts[kMessage] = OneLine(notification.Message);
    m_Texts[kSource] = notification.Source;
}

const std::string& CUserNotificationRecord::Text(int column) const
{
    static const std::string none;
    return column >= 0 && column < kColumnCount ? m_Texts[column] : none;
}

int64_t CUserNotificationRecord::SortKey(int column) const
{
    switch (column) {
    case kSeverity: return m_Severity.Key();
    case kHandled: return m_bHandled ? 1 : 0;
    case kTime: return m_Timestamp;
    case kHandledTime: return m_HandledTimestamp;
    default: return 0;
    }
}

std::string CUserNotificationRecord::TimeText(uint32_t seconds)
{
    std::tm local{};
    if (!LocalTime32(static_cast<int32_t>(seconds), local))
        return {};
    return platform::FormatTimeFields(kTimeFormat, local, 64);
}

std::string CUserNotificationRecord::OneLine(const std::string& text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}
