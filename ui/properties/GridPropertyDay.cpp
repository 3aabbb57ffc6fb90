/*
 * Offers the days of one month as a drop-down list and keeps the chosen day in step with the
 * owning day and month item. A pick arrives through OnValueChanged and a change of month through
 * SetMonth; both end by handing the day to the owner, if one is set.
 */
#include "ui/properties/GridPropertyDay.h"

#include "ui/properties/GridCompositeItem.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyDayAndMonth.h"

namespace {
constexpr uint32_t kCaptionTextId = 348;
} // namespace

CGridPropertyDay::CGridPropertyDay(uint32_t month, uint32_t day, bool allowEvery)
    : CXTPPropertyGridItemEnum(GridItemText::Lang(kCaptionTextId), static_cast<int32_t>(day)), m_Day(day),
      m_Month(month), m_bAllowEvery(allowEvery)
{
    SetFlags(kFlagHasComboButton);
    AddDayChoices(CGridPropertyDayAndMonth::DaysPerMonth(month));
    SetValueAndDefault(CGridPropertyDayAndMonth::DayText(day));
}

void CGridPropertyDay::AddDayChoices(uint32_t days)
{
    if (m_bAllowEvery)
        AddChoice(CGridPropertyDayAndMonth::DayText(CGridPropertyDayAndMonth::kEvery),
                  static_cast<int32_t>(CGridPropertyDayAndMonth::kEvery));
    for (uint32_t d = 1; d <= days; ++d)
        AddChoice(CGridPropertyDayAndMonth::DayText(d), static_cast<int32_t>(d));
}

bool CGridPropertyDay::GetReadOnly() const
{
    return GridCompositeItem::PartReadOnly(*this, CXTPPropertyGridItemEnum::GetReadOnly());
}

void CGridPropertyDay::OnValueChanged(const std::string& value)
{
    SetValue(value);
    // The day is read back from the enum, so the text has to be set first.
    m_Day = static_cast<uint32_t>(GetEnum());
    if (m_pOwner != nullptr)
        m_pOwner->SetDay(m_Day);
}

void CGridPropertyDay::SetMonth(uint32_t month)
{
    m_Month = month;
    const uint32_t days = CGridPropertyDayAndMonth::DaysPerMonth(month);
    // Every day (255) is exempt, as it would otherwise be cut like a day that is too large. Day 31
    // moved to month 2 becomes 29.
    if (m_Day != CGridPropertyDayAndMonth::kEvery && m_Day > days)
        m_Day = days;
    // The list is rebuilt before the day is selected, so that the selection meets the new month's
    // choices.
    RemoveAllChoices();
    AddDayChoices(days);
    SetEnum(static_cast<int32_t>(m_Day));
    SetValue(CGridPropertyDayAndMonth::DayText(m_Day));
    if (m_pOwner != nullptr)
        m_pOwner->SetDay(m_Day);
}
