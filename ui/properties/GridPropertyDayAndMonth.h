#pragma once
// A day of the year as a day and a month, each of which may also stand for
// every day or every month (255). The two are chosen in child lists; the
// day list follows the chosen month's length.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyDay;
class CGridPropertyMonth;

class CGridPropertyDayAndMonth : public CXTPPropertyGridItem {
public:
    static constexpr uint32_t kEvery = 255;

    // Without allowEvery a day or month outside its range becomes the first.
    CGridPropertyDayAndMonth(const std::string& caption, const std::string& text, uint32_t day, uint32_t month,
                             bool allowEvery);

    // False while the item is hidden; otherwise a shown child's change counts.
    bool IsValueChanged() const override;
    // Makes the month and day lists under the item.
    void OnAddChildItem() override;

    // The words chosen in the two lists; both stay untouched when a list is missing.
    void GetDayAndMonth(uint32_t& day, uint32_t& month) const;

    void SetDay(uint32_t day) { m_Day = day; }
    void SetMonth(uint32_t month) { m_Month = month; }
    uint32_t GetDay() const { return m_Day; }
    uint32_t GetMonth() const { return m_Month; }
    bool GetAllowEvery() const { return m_bAllowEvery; }

    // The texts of a day (1..31: "1st".., 0 and 255: every day) and of a
    // month (1..12: its name, 0 and 255: every month).
    static std::string DayText(uint32_t day);
    static std::string MonthText(uint32_t month);
    // February always has 29; a month of 13 or more has 31, month 0 none.
    static uint32_t DaysPerMonth(uint32_t month);

private:
    uint32_t m_Day;
    uint32_t m_Month;
    bool m_bAllowEvery;
    CGridPropertyDay* m_pDay = nullptr;
    CGridPropertyMonth* m_pMonth = nullptr;
};
