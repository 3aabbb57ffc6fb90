#pragma once
// The severity cell of a notification row: its icon in the notification
// pictures and its key, which is the cell's caption text id and its sort
// priority, so that an ascending sort puts the most severe rows first.
#include <cstdint>

class CRecordItemSeverity {
public:
    static constexpr int kNoIcon = -1;

    explicit CRecordItemSeverity(int32_t severity) : m_Severity(severity) {}

    int32_t Severity() const { return m_Severity; }
    // Severity 4: 4006, 3: 4007, 2: 4008; severity 1, and any severity the
    // store does not give, the lowest key 4009.
    uint32_t Key() const;
    // The index in the notification pictures: 6 red, 1 yellow, 5 green mark;
    // none for the rest.
    int Icon() const;

private:
    int32_t m_Severity;
};
