#pragma once
// One end of a time range as a time-of-day word: a clock time, or minutes
// before or after today's dawn or dusk. Its parts are the kind, the clock
// time, the offset and a line with today's dawn and dusk.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyOffset;
class CGridPropertyTime;
class CGridPropertyTimeType;

class CGridPropertyTimeRangePart : public CXTPPropertyGridItem {
public:
    CGridPropertyTimeRangePart(const std::string& caption, const std::string& text, const uint32_t* word);

    bool IsValueChanged() const override;
    void OnAddChildItem() override;

    // The word the parts make; it stays as it was without a kind part.
    void GetTimeOfDayWord(uint32_t& word) const;
    // With the multiple-values text (or a leading part of it) every part
    // shows it; any other text changes nothing. Given before the parts are
    // made, it is shown once they are.
    void ShowMultipleValues(const std::string& text);

    CGridPropertyTimeType* GetKindPart() const { return m_pKind; }
    CGridPropertyTime* GetClockPart() const { return m_pClock; }
    CGridPropertyOffset* GetOffsetPart() const { return m_pOffset; }
    CXTPPropertyGridItem* GetInfoPart() const { return m_pInfo; }

    // Minutes are held to a day either way.
    static constexpr int32_t kMaxOffsetMinutes = 1440;

private:
    uint32_t m_Word;
    std::string m_PendingMultipleValues;
    CGridPropertyTimeType* m_pKind = nullptr;
    CGridPropertyTime* m_pClock = nullptr;
    CGridPropertyOffset* m_pOffset = nullptr;
    CXTPPropertyGridItem* m_pInfo = nullptr;
};
