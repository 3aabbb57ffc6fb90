/*
 * Wraps the base date item's edit steps with one flag: the calendar button raises it, and
 * finishing or cancelling the edit lowers it before the base runs, so it does not carry into the
 * next edit.
 */
#include "ui/properties/GridPropertyDateRangePart.h"

CGridPropertyDateRangePart::CGridPropertyDateRangePart(const std::string& caption, const GridDate& date)
    : CXTPPropertyGridItemDate(caption, date)
{
}

bool CGridPropertyDateRangePart::IsValueChanged() const
{
    return m_bCalendarOpened || CXTPPropertyGridItemDate::IsValueChanged();
}

bool CGridPropertyDateRangePart::OnAfterEdit(std::string& text)
{
    m_bCalendarOpened = false;
    return CXTPPropertyGridItemDate::OnAfterEdit(text);
}

void CGridPropertyDateRangePart::OnCancelEdit()
{
    m_bCalendarOpened = false;
    CXTPPropertyGridItemDate::OnCancelEdit();
}

void CGridPropertyDateRangePart::OnInplaceButtonDown()
{
    m_bCalendarOpened = true;
    CXTPPropertyGridItemDate::OnInplaceButtonDown();
}
