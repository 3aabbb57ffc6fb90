#pragma once
// A date of a range. Opening its calendar counts as a change for the rest of
// the edit, so a date picked there is applied even when it shows the same text.
#include <string>

#include "ui/properties/XTPPropertyGridItemDate.h"

class CGridPropertyDateRangePart : public CXTPPropertyGridItemDate {
public:
    CGridPropertyDateRangePart(const std::string& caption, const GridDate& date);

    bool IsValueChanged() const override;
    bool OnAfterEdit(std::string& text) override;
    void OnCancelEdit() override;
    void OnInplaceButtonDown() override;

    bool IsCalendarOpened() const { return m_bCalendarOpened; }

private:
    bool m_bCalendarOpened = false;
};
