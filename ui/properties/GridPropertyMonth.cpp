/*
 * Presents the months as a fixed list and passes a choice on to the owning date item and the day
 * list. The owner and the day sibling are set after construction, and the day must be in place
 * before a month is chosen.
 */
#include "ui/properties/GridPropertyMonth.h"

#include "foundation/Diagnostics.h"
#include "ui/properties/GridCompositeItem.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyDay.h"
#include "ui/properties/GridPropertyDayAndMonth.h"

namespace {
constexpr uint32_t kCaptionTextId = 350;
} // namespace

CGridPropertyMonth::CGridPropertyMonth(uint32_t month, bool allowEvery)
    : CXTPPropertyGridItemEnum(GridItemText::Lang(kCaptionTextId), static_cast<int32_t>(month)), m_Month(month)
{
    // A list to choose from, nothing to type.
    SetFlags(kFlagHasComboButton);
    if (allowEvery)
        AddChoice(CGridPropertyDayAndMonth::MonthText(CGridPropertyDayAndMonth::kEvery),
                  static_cast<int32_t>(CGridPropertyDayAndMonth::kEvery));
    for (uint32_t m = 1; m <= 12; ++m)
        AddChoice(CGridPropertyDayAndMonth::MonthText(m), static_cast<int32_t>(m));
    // Value and default are set alike, so the item starts out unchanged.
    SetValueAndDefault(CGridPropertyDayAndMonth::MonthText(month));
}

bool CGridPropertyMonth::GetReadOnly() const
{
    return GridCompositeItem::PartReadOnly(*this, CXTPPropertyGridItemEnum::GetReadOnly());
}

void CGridPropertyMonth::OnValueChanged(const std::string& value)
{
    // The text must be set first, because GetEnum on the next line derives the month number from
    // it.
    SetValue(value);
    m_Month = static_cast<uint32_t>(GetEnum());
    // An owner is optional here, whereas a missing day sibling is reported. The owner has its
    // month by then, as it is told first.
    if (m_pOwner != nullptr)
        m_pOwner->SetMonth(m_Month);
    if (m_pDay == nullptr) {
        ReportAssert("GridPropertyMonth", __LINE__);
        return;
    }
    m_pDay->SetMonth(m_Month);
}
