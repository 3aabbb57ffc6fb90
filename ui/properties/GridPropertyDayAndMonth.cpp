/*
 * Holds a day and a month and builds the two child lists in which they are chosen. OnAddChildItem
 * makes the lists and links them to each other and to this item, after which GetDayAndMonth can
 * read the choices from them. The static helpers supply the texts and month lengths that the day
 * list uses too.
 */
#include "ui/properties/GridPropertyDayAndMonth.h"

#include <memory>

#include "foundation/Diagnostics.h"
#include "foundation/TimeTexts.h"
#include "ui/properties/GridCompositeItem.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyDay.h"
#include "ui/properties/GridPropertyMonth.h"

namespace {
constexpr const char* kModule = "GridPropertyDayAndMonth";
constexpr uint32_t kEveryDayTextId = 200;
constexpr uint32_t kEveryMonthTextId = 349;
constexpr uint32_t kFirstDayTextId = 351;
} // namespace

CGridPropertyDayAndMonth::CGridPropertyDayAndMonth(const std::string& caption, const std::string& text,
                                                   uint32_t day, uint32_t month, bool allowEvery)
    : CXTPPropertyGridItem(caption, text), m_Day(day), m_Month(month), m_bAllowEvery(allowEvery)
{
    // The day is only held to 31 here, whatever the month: day 31 with month 2 passes and becomes
    // 29 when OnAddChildItem calls SetMonth on the day list.
    if (!allowEvery) {
        if (m_Day == 0 || m_Day > 31)
            m_Day = 1;
        if (m_Month == 0 || m_Month > 12)
            m_Month = 1;
    }
    // The value is carried by the two lists.
    SetFlags(0);
}

bool CGridPropertyDayAndMonth::IsValueChanged() const
{
    if (IsHidden())
        return false;
    return GridCompositeItem::IsChanged(*this);
}

void CGridPropertyDayAndMonth::OnAddChildItem()
{
    auto* month = static_cast<CGridPropertyMonth*>(
        AddChildItem(std::make_unique<CGridPropertyMonth>(m_Month, m_bAllowEvery)));
    if (month == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        month->SetID(GetID());
        auto* day = static_cast<CGridPropertyDay*>(
            AddChildItem(std::make_unique<CGridPropertyDay>(m_Month, m_Day, m_bAllowEvery)));
        if (day == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            day->SetID(GetID());
            // The owner is set before SetMonth runs, because SetMonth reports a shortened day to
            // the owner; in the other order m_Day would keep the old day.
            month->SetOwner(this);
            day->SetOwner(this);
            month->SetDaySibling(day);
            day->SetMonth(month->GetMonth());
            // Both pointers are stored only once both lists exist, so GetDayAndMonth finds either
            // a complete pair or none.
            m_pMonth = month;
            m_pDay = day;
        }
    }
    Expand();
}

void CGridPropertyDayAndMonth::GetDayAndMonth(uint32_t& day, uint32_t& month) const
{
    if (m_pDay == nullptr || m_pMonth == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    day = static_cast<uint32_t>(m_pDay->GetEnum());
    month = static_cast<uint32_t>(m_pMonth->GetEnum());
}

std::string CGridPropertyDayAndMonth::DayText(uint32_t day)
{
    // Day 1 uses text 352 and day 31 text 382, as the base id lies one below the first day's text.
    if (day >= 1 && day <= 31)
        return GridItemText::Lang(kFirstDayTextId + day);
    return GridItemText::Lang(kEveryDayTextId);
}

std::string CGridPropertyDayAndMonth::MonthText(uint32_t month)
{
    // GetMonthName counts from 0, so month 12 asks for name 11.
    if (month >= 1 && month <= 12)
        return GetMonthName(month - 1);
    return GridItemText::Lang(kEveryMonthTextId);
}

uint32_t CGridPropertyDayAndMonth::DaysPerMonth(uint32_t month)
{
    // Entry 0 is a placeholder that lets the month index the table directly. There is no year to
    // tell leap years by, so February gets 29; every month (255) falls past the 13 entries and
    // gets 31.
    static constexpr uint32_t kDays[] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month < std::size(kDays) ? kDays[month] : 31;
}
