#pragma once
// One row of the notifications pane: the severity, the handled box, the time,
// the time it was handled, the message and the source, as the row shows
// them, and the notification's place in the store's live list. A row of a
// stored file is not editable: its handled box cannot change.
#include <cstdint>
#include <string>

#include "settings/UserNotification.h"
#include "ui/kit/RecordItemSeverity.h"

class CUserNotificationRecord {
public:
    enum Column : int { kSeverity, kHandled, kTime, kHandledTime, kMessage, kSource, kColumnCount };
    static constexpr const char* kTimeFormat = "%H:%M:%S %d/%m/%Y";
    static constexpr uint32_t kNeverHandledText = 1261;
    static constexpr int32_t kLoadedSequence = -1;

    // loaded: the notification comes from a stored file.
    CUserNotificationRecord(const UserNotification& notification, bool loaded);

    int32_t Sequence() const { return m_Sequence; }
    bool IsLoaded() const { return m_Sequence == kLoadedSequence; }
    bool IsEditable() const { return m_bEditable; }
    bool IsHandled() const { return m_bHandled; }
    const CRecordItemSeverity& SeverityItem() const { return m_Severity; }
    // The most severe messages show bold; the message text stays plain text.
    bool IsBold() const { return m_Severity.Severity() == 4; }
    // The text of a column (empty for the severity and handled columns).
    const std::string& Text(int column) const;
    // The message on one line, as the row's preview.
    const std::string& Preview() const { return m_Texts[kMessage]; }
    // What a column sorts by: the severity key, the handled state, the times
    // as times (not as their texts, which begin with the time of day).
    int64_t SortKey(int column) const;

    // Local time in the row's format.
    static std::string TimeText(uint32_t seconds);
    // Every line feed becomes a blank.
    static std::string OneLine(const std::string& text);

private:
    int32_t m_Sequence;
    CRecordItemSeverity m_Severity;
    bool m_bHandled;
    bool m_bEditable;
    uint32_t m_Timestamp;
    uint32_t m_HandledTimestamp;
    std::string m_Texts[kColumnCount];
};
