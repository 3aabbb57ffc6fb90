/*
 * Lets the user pick clock, dawn or dusk, and keeps the sibling parts of the owning time-range
 * item in step. The owner is set after construction; until then a change only stores the value.
 */
#include "ui/properties/GridPropertyTimeType.h"

#include "ui/properties/GridCompositeItem.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyOffset.h"
#include "ui/properties/GridPropertyTime.h"
#include "ui/properties/GridPropertyTimeRangePart.h"

namespace {
constexpr uint32_t kCaptionTextId = 2205;
constexpr uint32_t kClockTextId = 2206;
constexpr uint32_t kDawnTextId = 2207;
constexpr uint32_t kDuskTextId = 2208;
} // namespace

CGridPropertyTimeType::CGridPropertyTimeType(int32_t kind)
    : CXTPPropertyGridItemEnum(GridItemText::Lang(kCaptionTextId), kind)
{
    AddChoice(GridItemText::Lang(kClockTextId), kClock);
    AddChoice(GridItemText::Lang(kDawnTextId), kDawn);
    AddChoice(GridItemText::Lang(kDuskTextId), kDusk);
    // Set again now that the choices exist; the base constructor got the kind before there were
    // any.
    SetEnum(kind);
}

bool CGridPropertyTimeType::GetReadOnly() const
{
    return GridCompositeItem::PartReadOnly(*this, CXTPPropertyGridItemEnum::GetReadOnly());
}

void CGridPropertyTimeType::OnValueChanged(const std::string& value)
{
    // Must come first, as GetEnum below reads the new choice.
    SetValue(value);
    if (m_pOwner == nullptr)
        return;
    CGridPropertyTime* clock = m_pOwner->GetClockPart();
    CGridPropertyOffset* offset = m_pOwner->GetOffsetPart();
    const bool isClock = GetEnum() == kClock;
    // Only the part coming into view is reset; the hidden one keeps its value. Choosing the same
    // kind again resets it too.
    if (offset != nullptr) {
        offset->SetHidden(isClock);
        if (!isClock)
            offset->SetOffset(0);
    }
    if (clock != nullptr) {
        clock->SetHidden(!isClock);
        if (isClock)
            clock->SetTimeValue(0);
    }
}
